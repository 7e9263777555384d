#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

namespace UdpSendQueueDetail
{

const IUdpCmdBuffer* AsUdp(const SendQueueItem& item)
{
  return dynamic_cast<const IUdpCmdBuffer*>(item.Buffer.get());
}

uint64_t SizeOf(const SendQueueItem& item)
{
  return item.Buffer ? item.Buffer->Size() : 0;
}

} // namespace UdpSendQueueDetail

namespace USQD = UdpSendQueueDetail;

UdpSendQueue::~UdpSendQueue() = default;

void UdpSendQueue::Push(const SendQueueItem& item)
{
  m_QueuedBytes += USQD::SizeOf(item);
  const IUdpCmdBuffer* udp = USQD::AsUdp(item);
  if (udp && udp->IsControl())
  {
    m_ControlLane.push_back(item);
  }
  else if (udp && (udp->GetFlags() & IUdpCmdBuffer::Unnumbered) != 0)
  {
    m_UnnumberedLane.push_back(item);
  }
  else
  {
    m_NormalLane.push_back(item);
  }
}

SendQueueItem UdpSendQueue::Pop()
{
  if (IsEmpty())
  {
    return SendQueueItem();
  }
  Lane& lane = !m_ControlLane.empty() ? m_ControlLane : !m_UnnumberedLane.empty() ? m_UnnumberedLane : m_NormalLane;
  SendQueueItem item = std::move(lane.front());
  lane.pop_front();
  m_QueuedBytes -= USQD::SizeOf(item);
  return item;
}

bool UdpSendQueue::IsEmpty() const
{
  return m_ControlLane.empty() && m_NormalLane.empty() && m_UnnumberedLane.empty();
}

uint64_t UdpSendQueue::GetCount() const
{
  return m_ControlLane.size() + m_NormalLane.size() + m_UnnumberedLane.size();
}

uint64_t UdpSendQueue::GetBytes() const
{
  return m_BytesInFlight + m_QueuedBytes;
}

bool UdpSendQueue::IsLastItemMarker() const
{
  return !m_NormalLane.empty() && m_NormalLane.back().IsMarker();
}

void UdpSendQueue::AddBytesInFlight(const SendQueueItem& item)
{
  m_BytesInFlight += USQD::SizeOf(item);
}

void UdpSendQueue::RemoveBytesInFlight(const SendQueueItem& item)
{
  m_BytesInFlight -= USQD::SizeOf(item);
}

} // namespace kxdadivor
