#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControl.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCacheException.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include <algorithm>

namespace kxdadivor
{

namespace
{
bool IsNumberedType(uint16_t type)
{
  return type == kxhelper::CMD_DATA_STREAM || type == kxhelper::CMD_UDP_PROTECTEDCCOMMAND ||
         type == kxhelper::CMD_DATA_BUCKET_STREAM || type == kxhelper::CMD_DATA_STREAM_DOUBLE_LAYERED ||
         type == kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED;
}
} // namespace

PacketFlowControl::PacketFlowControl(IUdpConnection& connection, const UdpControlContext& context)
  : PacketFlowControlBase(context)
  , m_Connection(connection)
  , m_SendCache(SendCacheLimit)
{
}

PacketNumber PacketFlowControl::GetLastSentPacketNumber() const
{
  return m_LastSent;
}

void PacketFlowControl::HandleAcknowledged(PacketNumber number)
{
  // The peer cannot have received what was never sent: such an acknowledgement would release
  // (and report as delivered) datagrams that are still to come.
  if (m_LastSent.IsNone() || PacketNumber::IsAfter(number, m_LastSent))
  {
    return;
  }
  if (m_SendCache.RemoveUpTo(number) && m_SendTrigger)
  {
    m_SendTrigger();
  }
}

uint32_t PacketFlowControl::GetSendCacheFreeBytes() const
{
  return SendCacheLimit;
}

void PacketFlowControl::HandleAckStatistics(PacketNumber, const UdpPathStatistics&)
{
}

void PacketFlowControl::Start()
{
}

void PacketFlowControl::OnSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const uint8_t flags = buffer->GetFlags();
  if ((flags & IUdpCmdBuffer::Numbered) != 0 && (flags & IUdpCmdBuffer::Unnumbered) == 0 && !buffer->IsControl())
  {
    m_SendCache.Add(buffer);
  }
  if (m_LossControlAccess)
  {
    buffer->SetAckNumber(m_LossControlAccess->GetAckNumber());
  }
  const PacketNumber number = buffer->GetPacketNumber();
  if (!number.IsNone() && (m_LastSent.IsNone() || PacketNumber::IsAfter(number, m_LastSent)))
  {
    m_LastSent = number;
  }
}

bool PacketFlowControl::CanSend()
{
  if (m_SendCache.IsOverLimit())
  {
    m_Connection.AddStatistic(UdpStatistics::SendCacheFull, 1);
    return false;
  }
  return true;
}

void PacketFlowControl::PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (!IsNumberedType(buffer->GetCommandType()))
  {
    buffer->SetPacketNumber(PacketNumber::None());
    return;
  }
  buffer->AddFlags(IUdpCmdBuffer::Numbered);
  if (buffer->NeedsGlobalId())
  {
    PacketNumber id;
    {
      std::lock_guard<std::mutex> lock(m_GlobalIdLock);
      ++m_NextGlobalId;
      id = m_NextGlobalId;
    }
    buffer->SetGlobalId(id);
  }
  if ((buffer->GetFlags() & IUdpCmdBuffer::Unnumbered) != 0)
  {
    buffer->SetPacketNumber(PacketNumber::None());
    return;
  }
  ++m_LastAssigned;
  buffer->SetPacketNumber(m_LastAssigned);
}

void PacketFlowControl::ResendRange(PacketNumber first, PacketNumber last)
{
  if (PacketNumber::IsAfter(first, last))
  {
    return;
  }
  const uint32_t span = last - first;
  uint64_t missing = uint64_t{span} + 1;
  if (span < m_SendCache.GetCount())
  {
    // A short range: look each number up, in order.
    PacketNumber number(first.Value());
    for (;;)
    {
      try
      {
        m_Connection.SendBuffer(m_SendCache.Get(number));
        m_Connection.AddStatistic(UdpStatistics::Resent, 1);
        --missing;
      }
      catch (const CUDPSendCacheException& e)
      {
        m_Connection.AddStatistic(e.GetCode(), 1);
        --missing;
      }
      if (number == last)
      {
        break;
      }
      ++number;
    }
    return;
  }
  // A range longer than the cache (a peer's range may span 2^31 numbers): walk the cache once
  // instead of the range, and count the numbers it does not hold as not found in one go.
  for (const auto& buffer : m_SendCache.GetRange(first, span))
  {
    m_Connection.SendBuffer(buffer);
    m_Connection.AddStatistic(UdpStatistics::Resent, 1);
    --missing;
  }
  if (missing != 0)
  {
    m_Connection.AddStatistic(CUDPSendCache::NotAvailableCode,
                              static_cast<uint32_t>(std::min<uint64_t>(missing, 0xFFFFFFFF)));
  }
}

bool PacketFlowControl::HandleSingleResend(const kxhelper::CCommand& command)
{
  if (command.length <= 11)
  {
    kxhelper::LogF(300,
                   L"UdpConnection[%1%]::PacketFlowControl:HandleResendPackets size is %1% bytes, expected bytes: %2%",
                   command.length, 12);
    return false;
  }
  kxhelper::ByteReader reader(command.GetData(), command.length);
  uint32_t first = 0, last = 0;
  reader.Skip(4);
  reader.Read(first);
  reader.Read(last);
  m_ResendRequested += last + 1 - first;
  ResendRange(PacketNumber(first), PacketNumber(last));
  return true;
}

void PacketFlowControl::HandleResendPackets(const kxhelper::CCommand& command)
{
  HandleSingleResend(command);
}

std::unique_ptr<CUDPSendCache> PacketFlowControl::CopySendCache() const
{
  return m_SendCache.Copy();
}

} // namespace kxdadivor
