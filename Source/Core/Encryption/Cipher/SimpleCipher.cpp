#include "Core/Encryption/Cipher/SimpleCipher.h"

namespace kxencrypt
{

SimpleCipher::~SimpleCipher() = default;

} // namespace kxencrypt
