#include "Core/Encryption/Handshake/IHandshakeHandler.h"

namespace kxencrypt
{

IHandshakeHandler::~IHandshakeHandler() = default;

} // namespace kxencrypt
