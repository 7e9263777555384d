#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"
#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

// Splits a connection's lowest transport into a handshake side and a packet side.
class ISecureNetworkCommandMux
{
public:
  virtual ~ISecureNetworkCommandMux();
  virtual boost::shared_ptr<ISecureNetworkTransport> GetHandshakeTransport() const = 0;
  virtual boost::shared_ptr<ISecureNetworkTransport> GetPacketTransport() const = 0;
  virtual boost::signals2::connection
  RegisterUnknownPacketCallback(const ISecureNetworkTransport::ReceiveCallback& callback) = 0;
};

} // namespace kxencrypt
