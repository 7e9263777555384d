#include "Core/Encryption/Handshake/CipherFactory.h"

namespace kxencrypt
{

CipherFactory::~CipherFactory() = default;

} // namespace kxencrypt
