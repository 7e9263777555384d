#pragma once

#include "Core/Encryption/Handshake/Context.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkHandshakeFactory.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

class ISecureNetworkConnectionMappable;

class ISecureNetworkConnectionFactory
{
public:
  virtual ~ISecureNetworkConnectionFactory();
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable>
  CreateServerConnection(uint32_t remoteId, uint32_t connectionId,
                         SecureNetworkClientAuthenticationRequired required) = 0;
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable>
  CreateClientConnection(uint32_t remoteId, uint32_t connectionId, const Context& context) = 0;
};

} // namespace kxencrypt
