#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

#include <boost/signals2/signal.hpp>

namespace kxencrypt
{

// A transport made from a send function; what it receives is delivered to it from outside.
class TransportAdapter : public ISecureNetworkTransport
{
public:
  using SendFunction = std::function<void(uint32_t, uint32_t, boost::shared_ptr<IPayload>, AnswerCallback, Context)>;

  explicit TransportAdapter(SendFunction send);

  void SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                  AnswerCallback callback, Context context) override;
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override;
  void DeliverPacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload, uint32_t a,
                     uint32_t b, const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context);

private:
  const SendFunction m_Send;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      m_Signal;
};

} // namespace kxencrypt
