#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControl.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathStatistics.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheManager.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>

namespace kxdadivor
{

namespace
{
// Gaps on the clock of the controls' context.
class ContextPacketGaps : public CPacketGaps
{
public:
  explicit ContextPacketGaps(UdpClock clock)
    : m_Clock(std::move(clock))
  {
  }

protected:
  uint64_t GetTickCount() const override { return m_Clock(); }

private:
  UdpClock m_Clock;
};
} // namespace

PacketLossControl::PacketLossControl(IUdpConnection& connection, const UdpControlContext& context)
  : PacketLossControlBase(context)
  , m_Connection(connection)
  , m_PacketGaps(new ContextPacketGaps(m_Context.tickClock))
  , m_CacheManager(boost::make_shared<CReceiveCacheManager>())
  , m_AckTimer(m_Context.timers->CreateTimer())
{
}

PacketLossControl::~PacketLossControl() = default;

PacketNumber PacketLossControl::GetAckNumber() const
{
  const PacketNumber gap = m_PacketGaps->GetFirstGap();
  if (!gap.IsNone())
  {
    return gap - 1;
  }
  return m_HighestReceived;
}

void PacketLossControl::Start()
{
  m_ResendRepeat = true;
  m_ResendPeriod = boost::posix_time::milliseconds(150);
  m_ResendTimer = m_Context.timers->CreateTimer();
  StartResendTimer();
  ArmAckTimer();
}

void PacketLossControl::Stop()
{
  m_Stopped = true;
  if (m_ResendTimer)
  {
    m_ResendTimer->Cancel();
    m_ResendTimer.reset();
  }
  m_AckTimer->Cancel();
  PacketLossControlBase::Stop();
}

void PacketLossControl::StartResendTimer()
{
  if (!m_ResendTimer)
  {
    return;
  }
  m_ResendTimer->ExpiresFromNow(m_ResendPeriod);
  boost::weak_ptr<PacketLossControlBase> weak = weak_from_this();
  auto strand = m_Context.strand;
  m_ResendTimer->AsyncWait([weak, strand](const boost::system::error_code& error) {
    if (error == boost::asio::error::operation_aborted)
    {
      return;
    }
    strand->Post([weak, error] {
      if (const auto self = boost::static_pointer_cast<PacketLossControl>(weak.lock()))
      {
        self->OnResendTimer(error);
      }
    });
  });
}

void PacketLossControl::OnResendTimer(const boost::system::error_code& error)
{
  if (m_Stopped || m_Connection.IsStopped() || error)
  {
    return;
  }
  if (m_ResendRepeat)
  {
    StartResendTimer();
  }
  SendResendRequests(m_PacketGaps->GetStaleRanges());
}

void PacketLossControl::ArmAckTimer()
{
  m_AckTimer->ExpiresFromNow(m_AckInterval);
  boost::weak_ptr<PacketLossControlBase> weak = weak_from_this();
  auto strand = m_Context.strand;
  m_AckTimer->AsyncWait([weak, strand](const boost::system::error_code& error) {
    if (error == boost::asio::error::operation_aborted)
    {
      return;
    }
    strand->Post([weak, error] {
      if (const auto self = boost::static_pointer_cast<PacketLossControl>(weak.lock()))
      {
        self->OnAckTimer(error);
      }
    });
  });
}

void PacketLossControl::OnAckTimer(const boost::system::error_code& error)
{
  if (error || m_Stopped || m_Connection.IsStopped())
  {
    return;
  }
  SendAckPackets();
  ArmAckTimer();
}

void PacketLossControl::SetAckInterval(const boost::posix_time::time_duration& interval)
{
  m_AckInterval = interval;
  ArmAckTimer();
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControl::Process(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  try
  {
    return ProcessInternal(buffer);
  }
  catch (const kxhelper::CCmdDataStreamException& e)
  {
    kxhelper::LogException(L"CPacketLossControl::Process()", e);
    return {};
  }
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControl::ProcessInternal(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const uint8_t flags = buffer->GetFlags();
  if ((flags & IUdpCmdBuffer::Numbered) == 0)
  {
    return buffer;
  }
  const PacketNumber pkt = buffer->GetPacketNumber();
  const PacketNumber expected = m_HighestReceived + 1;
  const bool tolerant = (flags & IUdpCmdBuffer::Unnumbered) != 0;
  if (!tolerant && PacketNumber::IsAfter(pkt, expected) && pkt - expected > CPacketGaps::MaxGaps)
  {
    // Further ahead than any sender's window: recording the gap would grow the list without
    // bound. The peer sends it again once the numbers before it have arrived.
    kxhelper::LogF(200, L"PacketLossControl[%1%]::ProcessInternal(): packet %2% too far ahead of %3%, dropped",
                   m_Connection.GetConnectionId(), pkt.Value(), expected.Value());
    return {};
  }
  if (m_FlowControlAccess)
  {
    m_FlowControlAccess->HandleAcknowledged(buffer->GetAckNumber());
  }
  const boost::shared_ptr<CUDPReceiveCache> cache = m_CacheManager->GetOrCreateCache(buffer);
  if (!cache)
  {
    m_Connection.EndRemoteSession(NoReceiveCacheReason);
    return {};
  }
  const bool inOrder = !PacketNumber::IsAfter(pkt, GetAckNumber() + 1);
  boost::shared_ptr<IUdpCmdBuffer> result;
  if (tolerant)
  {
    result = cache->DeliverOrCache(buffer, inOrder);
  }
  else if (PacketNumber::IsAfter(expected, pkt))
  {
    if (m_PacketGaps->Remove(pkt))
    {
      result = cache->DeliverOrCache(buffer, inOrder);
      UpdateAckInterval();
    }
    else
    {
      m_Connection.AddStatistic(UdpStatistics::Duplicate, 1);
      SendAckPackets();
    }
    if (!inOrder)
    {
      SendResendRequests(m_PacketGaps->GetStaleRangesUpTo(pkt - 1));
    }
  }
  else
  {
    result = cache->DeliverOrCache(buffer, inOrder);
    if (PacketNumber::IsAfter(pkt, expected))
    {
      m_PacketGaps->AddRange(expected, pkt - 1);
      SendSingleResendRequest(expected, pkt - 1);
      UpdateAckInterval();
    }
  }
  if (!pkt.IsNone() && (m_HighestReceived.IsNone() || PacketNumber::IsAfter(pkt, m_HighestReceived)))
  {
    m_HighestReceived = pkt;
  }
  UpdateAckInterval();
  CheckAckThreshold();
  return result;
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControl::GetNextCachedCommand()
{
  const boost::shared_ptr<CUDPReceiveCache> cache = m_CacheManager->GetNextDeliverableCache();
  return cache ? cache->DeliverNext() : boost::shared_ptr<IUdpCmdBuffer>();
}

void PacketLossControl::SendSingleResendRequest(PacketNumber first, PacketNumber last)
{
  if (PacketNumber::IsAfter(first, last))
  {
    return;
  }
  m_Connection.AddStatistic(UdpStatistics::ResendRequested, last - first + 1);
  m_Connection.SendCommand(UdpControlCommands::WriteResendSingle(first, last));
}

void PacketLossControl::SendResendRequests(const std::vector<PacketRange>& ranges)
{
  for (const PacketRange& range : ranges)
  {
    SendSingleResendRequest(range.first, range.second);
  }
}

void PacketLossControl::SendAckPackets()
{
  if (!m_FlowControlAccess)
  {
    return;
  }
  UdpAckPackets ack;
  ack.ackNumber = GetAckNumber();
  ack.lastSent = m_FlowControlAccess->GetLastSentPacketNumber();
  m_Connection.SendCommand(UdpControlCommands::WriteAckPackets(ack));
  m_LastAcked = ack.ackNumber;
}

void PacketLossControl::CheckAckThreshold()
{
  if (m_HighestReceived - m_LastAcked > AckThreshold)
  {
    SendAckPackets();
  }
}

void PacketLossControl::UpdateAckInterval()
{
  const bool waiting = m_PacketGaps->HasGaps() || PacketNumber::IsAfter(m_HighestReceived, m_LastAcked);
  const boost::posix_time::time_duration target =
      waiting ? boost::posix_time::time_duration(boost::posix_time::milliseconds(150))
              : boost::posix_time::time_duration(boost::posix_time::seconds(8));
  if (target != m_AckInterval)
  {
    SetAckInterval(target);
    SendAckPackets();
  }
}

void PacketLossControl::HandleAckFields(PacketNumber a, PacketNumber s)
{
  if (PacketNumber::IsAfter(s, m_HighestReceived))
  {
    // The peer sent more than arrived here: ask for the tail at once, at most as many numbers as
    // the gap list could hold.
    PacketNumber last = s;
    if (s - m_HighestReceived > CPacketGaps::MaxGaps)
    {
      last = m_HighestReceived + CPacketGaps::MaxGaps;
    }
    SendSingleResendRequest(m_HighestReceived + 1, last);
  }
  if (m_FlowControlAccess)
  {
    m_FlowControlAccess->HandleAcknowledged(a);
  }
}

void PacketLossControl::HandleUdpAckPackets(const kxhelper::CCommand& command)
{
  UdpAckPackets ack;
  if (command.length < UdpControlCommands::ShortAckSize ||
      !UdpControlCommands::ReadAckPackets(command.GetData(), command.length, ack))
  {
    kxhelper::LogF(300, L"PacketLossControl[%1%]::HandleUdpAckPackets size is %2% bytes, expected bytes: %3%",
                   m_Connection.GetConnectionId(), command.length, UdpControlCommands::ShortAckSize);
    return;
  }
  HandleAckFields(ack.ackNumber, ack.lastSent);
  if (m_FlowControlAccess)
  {
    m_FlowControlAccess->HandleAckStatistics(ack.ackNumber, UdpPathStatistics());
  }
}

} // namespace kxdadivor
