#include "Core/Encryption/SecureNetwork/PacketQueueTransport.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

boost::shared_ptr<PacketQueueTransport> PacketQueueTransport::Create(boost::shared_ptr<ISecureNetworkTransport> inner,
                                                                     bool hold)
{
  auto queue = boost::make_shared<PacketQueueTransport>(std::move(inner), hold);
  const boost::weak_ptr<PacketQueueTransport> weak(queue);
  queue->m_InnerConnection = queue->m_Inner->RegisterReceiveCallback(
      [weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t a, uint32_t b,
             boost::shared_ptr<kxhelper::CRCmdAck> ack, Context context) {
        if (const auto self = weak.lock())
          self->ReceivePacket(error, payload, a, b, ack, std::move(context));
      });
  return queue;
}

PacketQueueTransport::PacketQueueTransport(boost::shared_ptr<ISecureNetworkTransport> inner, bool hold)
  : m_Inner(std::move(inner))
  , m_Holding(hold)
{
}

PacketQueueTransport::~PacketQueueTransport()
{
  m_InnerConnection.disconnect();
}

void PacketQueueTransport::SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                                      AnswerCallback callback, Context context)
{
  m_Inner->SendPacket(destinationId, sourceId, std::move(payload), std::move(callback), std::move(context));
}

boost::signals2::connection PacketQueueTransport::RegisterReceiveCallback(const ReceiveCallback& callback)
{
  return m_Signal.connect(callback);
}

void PacketQueueTransport::ReceivePacket(const boost::system::error_code& error,
                                         const boost::shared_ptr<IPayload>& payload, uint32_t a, uint32_t b,
                                         const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Holding)
    {
      m_Held.push_back(Held{error, payload, a, b, ack, std::move(context)});
      return;
    }
  }
  m_Signal(error, payload, a, b, ack, std::move(context));
}

void PacketQueueTransport::Release()
{
  std::deque<Held> held;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    held.swap(m_Held);
    m_Holding = false;
  }
  for (Held& packet : held)
    m_Signal(packet.error, packet.payload, packet.a, packet.b, packet.ack, std::move(packet.context));
}

} // namespace kxencrypt
