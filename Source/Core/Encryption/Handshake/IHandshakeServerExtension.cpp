#include "Core/Encryption/Handshake/IHandshakeServerExtension.h"

namespace kxencrypt
{

IHandshakeServerExtension::~IHandshakeServerExtension() = default;

} // namespace kxencrypt
