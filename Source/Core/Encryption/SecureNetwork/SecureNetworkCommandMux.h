#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkCommandMux.h"

#include <boost/core/noncopyable.hpp>
#include <boost/weak_ptr.hpp>

namespace kxencrypt
{

class TransportAdapter;

// Handshake messages (class 15, types 1, 2, 4, 7) go to the handshake side, secure packets
// (type 11) to the packet side, everything else to the unknown-packet callbacks. Sends of both
// sides are serialised onto the lower transport.
class SecureNetworkCommandMux : public ISecureNetworkCommandMux, private boost::noncopyable
{
public:
  class SecureNetworkCommandMuxImpl;

  static boost::shared_ptr<SecureNetworkCommandMux> Create(boost::shared_ptr<ISecureNetworkTransport> lower);

  explicit SecureNetworkCommandMux(boost::shared_ptr<SecureNetworkCommandMuxImpl> impl);
  ~SecureNetworkCommandMux() override;

  boost::shared_ptr<ISecureNetworkTransport> GetHandshakeTransport() const override;
  boost::shared_ptr<ISecureNetworkTransport> GetPacketTransport() const override;
  boost::signals2::connection
  RegisterUnknownPacketCallback(const ISecureNetworkTransport::ReceiveCallback& callback) override;

  static void GetReceiverCallback(const boost::weak_ptr<SecureNetworkCommandMuxImpl>& impl,
                                  const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                                  uint32_t a, uint32_t b, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                                  Context context);

private:
  boost::shared_ptr<SecureNetworkCommandMuxImpl> m_Impl;
  boost::shared_ptr<TransportAdapter> m_HandshakeTransport;
  boost::shared_ptr<TransportAdapter> m_PacketTransport;
};

} // namespace kxencrypt
