#include "Core/Encryption/SecureNetwork/SendQueueTransport.h"

#include "Core/Encryption/SecureNetwork/CallbackCancelTransport.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

SendQueueTransport::~SendQueueTransport()
{
  m_InnerConnection.disconnect();
}

void SendQueueTransport::SendPacket(uint32_t destinationId, uint32_t sourceId, boost::shared_ptr<IPayload> payload,
                                    AnswerCallback callback, Context context)
{
  boost::shared_ptr<ISecureNetworkTransport> inner;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Inner)
    {
      m_Queue.push_back(Queued{destinationId, sourceId, std::move(payload), std::move(callback), std::move(context)});
      return;
    }
    inner = m_Inner;
  }
  inner->SendPacket(destinationId, sourceId, std::move(payload), std::move(callback), std::move(context));
}

boost::signals2::connection SendQueueTransport::RegisterReceiveCallback(const ReceiveCallback& callback)
{
  return m_Signal.connect(callback);
}

void SendQueueTransport::Replace(const boost::shared_ptr<ISecureNetworkTransport>& transport)
{
  std::deque<Queued> queued;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_InnerConnection.disconnect();
    m_Inner = transport;
    queued.swap(m_Queue);
  }
  m_InnerConnection = transport->RegisterReceiveCallback(
      [this](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t a, uint32_t b,
             boost::shared_ptr<kxhelper::CRCmdAck> ack,
             Context context) { m_Signal(error, payload, a, b, ack, std::move(context)); });
  for (Queued& entry : queued)
    transport->SendPacket(entry.destinationId, entry.sourceId, std::move(entry.payload), std::move(entry.callback),
                          std::move(entry.context));
}

void SendQueueTransport::SetTransport(const boost::shared_ptr<ISecureNetworkTransport>& transport)
{
  Replace(transport);
}

void SendQueueTransport::Cancel(const boost::system::error_code& error)
{
  Replace(boost::make_shared<CallbackCancelTransport>(error));
}

uint64_t SendQueueTransport::GetQueuedCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Queue.size();
}

} // namespace kxencrypt
