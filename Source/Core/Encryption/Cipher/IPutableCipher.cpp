#include "Core/Encryption/Cipher/IPutableCipher.h"

namespace kxencrypt
{

IPutableCipher::~IPutableCipher() = default;

} // namespace kxencrypt
