#include "Core/Encryption/Cipher/ICipher.h"

namespace kxencrypt
{

ICipher::~ICipher() = default;

} // namespace kxencrypt
