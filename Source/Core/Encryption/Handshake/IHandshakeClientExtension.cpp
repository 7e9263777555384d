#include "Core/Encryption/Handshake/IHandshakeClientExtension.h"

namespace kxencrypt
{

IHandshakeClientExtension::~IHandshakeClientExtension() = default;

} // namespace kxencrypt
