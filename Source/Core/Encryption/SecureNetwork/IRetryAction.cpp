#include "Core/Encryption/SecureNetwork/IRetryAction.h"

namespace kxencrypt
{

IRetryAction::~IRetryAction() = default;

} // namespace kxencrypt
