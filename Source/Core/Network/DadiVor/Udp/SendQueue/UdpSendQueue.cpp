#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

UdpSendQueue::~UdpSendQueue() = default;

void UdpSendQueue::Push(const SendQueueEntry& entry)
{
  if (!entry.buffer)
  {
    m_NormalLane.push_back(entry);
    return;
  }
  m_QueuedBytes += entry.buffer->Size();
  if (entry.buffer->IsControl())
  {
    m_ControlLane.push_back(entry);
  }
  else if ((entry.buffer->GetFlags() & IUdpCmdBuffer::Unnumbered) != 0)
  {
    m_UnnumberedLane.push_back(entry);
  }
  else
  {
    m_NormalLane.push_back(entry);
  }
}

SendQueueEntry UdpSendQueue::Pop()
{
  Lane& lane = !m_ControlLane.empty() ? m_ControlLane : !m_UnnumberedLane.empty() ? m_UnnumberedLane : m_NormalLane;
  SendQueueEntry entry = std::move(lane.front());
  lane.pop_front();
  if (entry.buffer)
  {
    m_QueuedBytes -= entry.buffer->Size();
  }
  return entry;
}

bool UdpSendQueue::IsEmpty() const
{
  return m_ControlLane.empty() && m_NormalLane.empty() && m_UnnumberedLane.empty();
}

uint64_t UdpSendQueue::GetCount() const
{
  return m_ControlLane.size() + m_NormalLane.size() + m_UnnumberedLane.size();
}

uint64_t UdpSendQueue::GetPendingBytes() const
{
  return m_BytesInFlight + m_QueuedBytes;
}

bool UdpSendQueue::IsLastEntryMarker() const
{
  return !m_NormalLane.empty() && !m_NormalLane.back().buffer;
}

void UdpSendQueue::AddBytesInFlight(const SendQueueEntry& entry)
{
  if (entry.buffer)
  {
    m_BytesInFlight += entry.buffer->Size();
  }
}

void UdpSendQueue::RemoveBytesInFlight(const SendQueueEntry& entry)
{
  if (entry.buffer)
  {
    m_BytesInFlight -= entry.buffer->Size();
  }
}

} // namespace kxdadivor
