#include "Core/Encryption/Certificate/IRevocationCheckResult.h"

namespace kxencrypt
{

IRevocationCheckResult::~IRevocationCheckResult() = default;

} // namespace kxencrypt
