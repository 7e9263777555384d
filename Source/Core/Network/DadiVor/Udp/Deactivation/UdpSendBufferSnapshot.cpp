#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"

namespace kxdadivor
{

namespace UdpSendBufferSnapshotDetail
{

// Any limit: a snapshot is never asked whether it is full.
constexpr uint32_t UnlimitedCache = 0xFFFFFFFFu;

bool IsCarriedOver(uint16_t type)
{
  return type == kxhelper::CMD_DATA_STREAM || type == kxhelper::CMD_UDP_PROTECTEDCCOMMAND ||
         type == kxhelper::CMD_DATA_BUCKET_STREAM || type == kxhelper::CMD_DATA_STREAM_DOUBLE_LAYERED ||
         type == kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED;
}

} // namespace UdpSendBufferSnapshotDetail

UdpSendBufferSnapshot::UdpSendBufferSnapshot(std::unique_ptr<CUDPSendCache> sendCache, PacketNumber lastReceived)
  : m_SendCache(sendCache ? std::move(sendCache)
                          : std::make_unique<CUDPSendCache>(UdpSendBufferSnapshotDetail::UnlimitedCache))
  , m_LastReceived(lastReceived)
{
}

UdpSendBufferSnapshot::UdpSendBufferSnapshot(const UdpSendBufferSnapshot& other)
  : m_SendCache(other.m_SendCache->Copy())
  , m_LastReceived(other.m_LastReceived)
{
}

UdpSendBufferSnapshot& UdpSendBufferSnapshot::operator=(const UdpSendBufferSnapshot& other)
{
  if (this != &other)
  {
    m_SendCache = other.m_SendCache->Copy();
    m_LastReceived = other.m_LastReceived;
  }
  return *this;
}

UdpSendBufferSnapshot::~UdpSendBufferSnapshot() = default;

void UdpSendBufferSnapshot::AddQueuedBuffers(const UdpSendQueue& queue)
{
  for (auto it = queue.NormalBegin(); it != queue.NormalEnd(); ++it)
  {
    const boost::shared_ptr<IUdpCmdBuffer> buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(it->Buffer);
    if (buffer && buffer->IsNumberedBuffer())
      m_SendCache->Add(buffer);
  }
}

void UdpSendBufferSnapshot::AddCarrierBuffers(const std::vector<boost::shared_ptr<IUdpCmdBuffer>>& buffers)
{
  PacketNumber number = m_SendCache->GetHighestPacketNumber();
  for (const boost::shared_ptr<IUdpCmdBuffer>& buffer : buffers)
  {
    if (!buffer || !UdpSendBufferSnapshotDetail::IsCarriedOver(buffer->GetCommandType()))
      continue;
    ++number;
    buffer->SetPacketNumber(number);
    m_SendCache->Add(buffer);
  }
}

bool UdpSendBufferSnapshot::IsCarriedOver(uint16_t commandType)
{
  return UdpSendBufferSnapshotDetail::IsCarriedOver(commandType);
}

std::vector<kxhelper::CCommand> UdpSendBufferSnapshot::GetFlushCommands() const
{
  return m_SendCache->BuildFlushCommands();
}

void UdpSendBufferSnapshot::GetHandlerLists(std::list<CompletionHandler>& sendHandlers,
                                            std::list<CompletionHandler>& ackHandlers) const
{
  m_SendCache->CollectHandlers(sendHandlers, ackHandlers);
}

} // namespace kxdadivor
