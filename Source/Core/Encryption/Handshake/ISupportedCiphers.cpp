#include "Core/Encryption/Handshake/ISupportedCiphers.h"

namespace kxencrypt
{

ISupportedCiphers::~ISupportedCiphers() = default;

} // namespace kxencrypt
