#pragma once

#include "Core/Encryption/Handshake/ContextKey.h"
#include "Core/Encryption/Handshake/SecureNetworkClientAuthentication.h"

#include <cstdint>

namespace kxencrypt
{

// This side's own (sending) Portwell ID.
extern const ContextKey<uint32_t> LocalIdKey;
// The target ID of a received secure packet.
extern const ContextKey<uint32_t> TargetIdKey;
// The client authentication of the connection a packet or answer came over.
extern const ContextKey<SecureNetworkClientAuthentication> ClientAuthenticationKey;

} // namespace kxencrypt
