#include "Core/Encryption/Mac/ICryptoStream.h"

namespace kxencrypt
{

ICryptoStream::~ICryptoStream() = default;

} // namespace kxencrypt
