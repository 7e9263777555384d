#pragma once

#include <cstdint>

namespace kxencrypt
{

// 0: the peer's certificate must be issued by the certificate authority; 1: a self-signed
// certificate is accepted. Other values are refused by the handshake server.
using SecureNetworkClientAuthentication = uint32_t;

} // namespace kxencrypt
