#pragma once

#include "Core/Encryption/Handshake/HandshakeInitializationData.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

class IHandshake;
class ISecureNetworkTransport;

// 1: server-side handshakes take their client authentication from the client's connection mode.
using SecureNetworkClientAuthenticationRequired = uint32_t;

// Makes the handshake runner of one connection side.
class ISecureNetworkHandshakeFactory
{
public:
  virtual ~ISecureNetworkHandshakeFactory();
  virtual boost::shared_ptr<IHandshake>
  CreateClientHandshake(const boost::shared_ptr<ISecureNetworkTransport>& transport,
                        const HandshakeInitializationData& data) = 0;
  virtual boost::shared_ptr<IHandshake>
  CreateServerHandshake(const boost::shared_ptr<ISecureNetworkTransport>& transport,
                        const HandshakeInitializationData& data,
                        SecureNetworkClientAuthenticationRequired required) = 0;
};

} // namespace kxencrypt
