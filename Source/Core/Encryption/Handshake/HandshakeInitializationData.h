#pragma once

#include "Core/Encryption/Handshake/SecureNetworkClientAuthentication.h"

#include <cstdint>
#include <string>

namespace kxencrypt
{

// The four numbers a handshake side is created with.
struct HandshakeInitializationData
{
  HandshakeInitializationData(uint32_t localId, uint32_t remoteId, uint32_t connectionId,
                              SecureNetworkClientAuthentication clientAuthentication);

  // "[remote ID: %1%, connection ID: %2%]"
  std::wstring ToString() const;

  uint32_t localID;
  uint32_t remoteID;
  uint32_t connectionID;
  SecureNetworkClientAuthentication clientAuthentication;
};

} // namespace kxencrypt
