#include "Core/Encryption/SecureNetwork/TransportAdapter.h"

namespace kxencrypt
{

TransportAdapter::TransportAdapter(SendFunction send)
  : m_Send(std::move(send))
{
}

void TransportAdapter::SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                                  AnswerCallback callback, Context context)
{
  m_Send(destinationId, sourceId, std::move(payload), std::move(callback), std::move(context));
}

boost::signals2::connection TransportAdapter::RegisterReceiveCallback(const ReceiveCallback& callback)
{
  return m_Signal.connect(callback);
}

void TransportAdapter::DeliverPacket(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                                     uint32_t a, uint32_t b, const boost::shared_ptr<kxhelper::CRCmdAck>& ack,
                                     Context context)
{
  m_Signal(error, payload, a, b, ack, std::move(context));
}

} // namespace kxencrypt
