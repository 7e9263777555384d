#include "Core/Encryption/Key/ICryptoKey.h"

namespace kxencrypt
{

ICryptoKey::~ICryptoKey() = default;

} // namespace kxencrypt
