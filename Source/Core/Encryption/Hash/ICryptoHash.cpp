#include "Core/Encryption/Hash/ICryptoHash.h"

namespace kxencrypt
{

ICryptoHash::~ICryptoHash() = default;

} // namespace kxencrypt
