#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlv2.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathStatistics.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include <boost/asio/error.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace kxdadivor
{

PacketFlowControlv2::PacketFlowControlv2(IUdpConnection& connection, const UdpControlContext& context)
  : PacketFlowControl(connection, context)
  , m_IntervalTimer(m_Context.timers->CreateTimer())
  , m_OutputTracker(m_Context.microsecondClock)
{
}

PacketFlowControlv2::~PacketFlowControlv2() = default;

int64_t PacketFlowControlv2::Now() const
{
  return static_cast<int64_t>(m_Context.microsecondClock());
}

uint32_t PacketFlowControlv2::GetSendCacheFreeBytes() const
{
  return m_SendCache.GetFreeBytes();
}

void PacketFlowControlv2::Start()
{
  Schedule();
  // No process-wide statistics monitor exists here; the live values stay readable through the
  // accessors.
  m_IntervalBudget = StartBudget;
  m_SendingRate = int64_t{StartBudget} * 100;
  SetSendCacheSize(MinWindow);
}

void PacketFlowControlv2::Stop()
{
  m_Stopped = true;
  m_IntervalTimer->Cancel();
  PacketFlowControl::Stop();
}

void PacketFlowControlv2::Schedule()
{
  m_IntervalTimer->ExpiresFromNow(boost::posix_time::microseconds(TickMicroseconds));
  boost::weak_ptr<PacketFlowControlBase> weak = weak_from_this();
  auto strand = m_Context.strand;
  m_IntervalTimer->AsyncWait([weak, strand](const boost::system::error_code& error) {
    if (error == boost::asio::error::operation_aborted)
    {
      return;
    }
    strand->Post([weak, error] {
      if (const auto self = boost::static_pointer_cast<PacketFlowControlv2>(weak.lock()))
      {
        self->StartSending(error);
      }
    });
  });
}

void PacketFlowControlv2::StartSending(const boost::system::error_code& error)
{
  if (error == boost::asio::error::operation_aborted || m_Stopped || m_Connection.IsStopped())
  {
    return;
  }
  if (error)
  {
    kxhelper::LogF(200, L"PacketFlowControlv2::StartSending(): %1%: %2%", error.value(),
                   std::wstring(error.message().begin(), error.message().end()));
  }
  if (m_IntervalBytes >= m_IntervalBudget && m_SendTrigger)
  {
    m_SendTrigger();
  }
  m_IntervalBytes = 0;
  Schedule();
}

void PacketFlowControlv2::OnSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  PacketFlowControl::OnSend(buffer);
  if ((buffer->GetPacketNumber().Value() & 0xF) == 0xF)
  {
    buffer->AddFlags(IUdpCmdBuffer::PairFirst);
    m_PacketPairPending = true;
  }
  else if (m_PacketPairPending && !buffer->IsControl())
  {
    buffer->AddFlags(IUdpCmdBuffer::PairSecond);
    m_PacketPairPending = false;
  }
  const uint32_t size = static_cast<uint32_t>(buffer->Size());
  m_IntervalBytes += size;
  m_OutputTracker.AddSent(size);
}

bool PacketFlowControlv2::CanSend()
{
  bool allowed = true;
  if (!m_PacketPairPending)
  {
    if (m_IntervalBytes < m_IntervalBudget)
    {
      allowed = PacketFlowControl::CanSend();
    }
    else
    {
      m_Connection.AddStatistic(UdpStatistics::FlowControlRefused, 1);
      allowed = false;
    }
  }
  if (allowed)
  {
    m_LastSendAllowed = Now();
  }
  return allowed;
}

void PacketFlowControlv2::SetSendCacheSize(uint32_t size)
{
  if (size < MinWindow || size > MaxWindow)
  {
    return;
  }
  const uint32_t recent = m_OutputTracker.GetHistoryMaximum();
  if (size < m_SendCacheSize && recent != m_OutputTracker.GetMaximum())
  {
    kxhelper::LogF(70, L"Loss: maxSendingRateInLastRTTs %1% cacheSize %2% rtt %3%", recent, size, m_Rtt);
    size = std::max(size, recent);
  }
  m_SendCacheSize = size;
  m_SendCache.SetLimit(size);
}

void PacketFlowControlv2::HandleAckStatistics(PacketNumber ackNumber, const UdpPathStatistics& statistics)
{
  if (statistics.roundTripTime != 0 || statistics.roundTripDeviation != 0 || statistics.peerReceiveRate != 0 ||
      statistics.peerCapacityEstimate != 0 || statistics.outlier)
  {
    m_RttOutlier = statistics.outlier;
    m_Rtt = static_cast<int64_t>(statistics.roundTripTime);
  }
  m_OutputTracker.Update(m_SendCache.GetLastRemovedBytes(), m_Rtt);
  m_EffectiveSent = m_OutputTracker.GetLastEffective();
  const double rttSeconds = static_cast<double>(std::max<int64_t>(m_Rtt, TickMicroseconds)) / 1000000.0;
  const int64_t windowRate = static_cast<int64_t>(m_SendCacheSize / rttSeconds);
  m_CurrentRate = std::min(m_SendingRate, windowRate);
  if (!PacketNumber::IsAfter(ackNumber, m_RecoveryEnd))
  {
    return;
  }
  if (m_SendCache.BecameWithinLimit())
  {
    IncreaseSendCacheSize();
  }
  if (m_SendingRate < windowRate)
  {
    if (m_IntervalBudget != 0xFFFFFFFF)
    {
      ++m_IntervalBudget;
    }
    m_IntervalBudget = std::max(m_IntervalBudget, MinBudget);
    m_SendingRate = int64_t{m_IntervalBudget} * 100;
  }
}

void PacketFlowControlv2::IncreaseSendCacheSize()
{
  if (m_RttOutlier)
  {
    return;
  }
  uint32_t size = m_SendCacheSize;
  switch (m_Phase)
  {
  case 0:
  case 1:
    size = m_SendCacheSize + Segment;
    break;
  case 2:
    if (m_OutputTracker.GetIntervalCount() > m_PhaseRoundTrips)
    {
      m_Phase = 1;
    }
    break;
  case 3:
    size = CubicTarget();
    if (size >= m_SendCacheSizeAtLoss)
    {
      m_Phase = 2;
      m_PhaseRoundTrips = m_OutputTracker.GetIntervalCount();
      size = m_SendCacheSizeAtLoss;
    }
    break;
  default:
    kxhelper::LogF(300, L"PacketFlowControlv2::IncreaseSendCacheSize(): wrong FlowControl phase");
    break;
  }
  SetSendCacheSize(size);
}

uint32_t PacketFlowControlv2::CubicTarget()
{
  const int64_t now = Now();
  if (m_LastSendAllowed > m_LastReduction)
  {
    m_LastReduction += now - m_LastSendAllowed;
  }
  const double t = static_cast<double>(now - m_LastReduction) / 1000000.0;
  const double k = std::cbrt(static_cast<double>(m_SendCacheSizeAtLoss / 2016));
  const double target = m_SendCacheSizeAtLoss + 0.4 * std::pow(t - k, 3) * Segment;
  if (target <= 0)
  {
    return 0;
  }
  return target >= 4294967295.0 ? 0xFFFFFFFF : static_cast<uint32_t>(target);
}

void PacketFlowControlv2::OnLoss()
{
  if (m_Rtt == 0)
  {
    return;
  }
  m_IntervalBytes = m_IntervalBudget;
  Schedule();
  const int64_t now = Now();
  if (now - m_LastReduction <= m_Rtt)
  {
    return;
  }
  RecalculateSendingRate();
  m_SendCacheSizeAtLoss = m_SendCacheSize;
  SetSendCacheSize(static_cast<uint32_t>(m_SendCacheSizeAtLoss * 0.8));
  m_Phase = 3;
  m_LastReduction = now;
  m_RecoveryEnd = GetLastSentPacketNumber();
}

bool PacketFlowControlv2::IsRecentRateLow(uint32_t recent) const
{
  const double rttSeconds = static_cast<double>(std::max<int64_t>(m_Rtt, TickMicroseconds)) / 1000000.0;
  const double recentRate = recent / rttSeconds;
  kxhelper::LogF(70, L"recentMaxSendingRate %1% m_SendingRate %2% RecentMaxBytesSentPerRTT %3% MaxAcked %4%",
                 recentRate, m_SendingRate, recent, m_OutputTracker.GetMaximum());
  return m_SendingRate != 0 && recentRate / static_cast<double>(m_SendingRate) < 0.8;
}

void PacketFlowControlv2::RecalculateSendingRate()
{
  uint32_t value = m_OutputTracker.GetHistoryMaximum();
  if (!IsRecentRateLow(value))
  {
    value = m_OutputTracker.GetMaximum();
  }
  const uint32_t ticksPerRtt =
      m_Rtt > TickMicroseconds ? static_cast<uint32_t>((m_Rtt + TickMicroseconds - 1) / TickMicroseconds) : 1;
  m_IntervalBudget = std::max(MinBudget, value / ticksPerRtt);
  m_SendingRate = int64_t{m_IntervalBudget} * 100;
}

bool PacketFlowControlv2::IsSizeAsExpected(uint64_t size, uint64_t expected) const
{
  if (size >= expected)
  {
    return true;
  }
  kxhelper::LogF(300, L"PacketFlowControlv2[%1%]::IsSizeAsExpected(): size is %2% bytes, expected bytes: %3%",
                 m_Connection.GetConnectionId(), size, expected);
  return false;
}

void PacketFlowControlv2::HandleResendPackets(const kxhelper::CCommand& command)
{
  if (command.length == UdpControlCommands::SingleResendSize)
  {
    HandleSingleResend(command);
    if (m_Phase == 2)
    {
      OnLoss();
    }
    return;
  }
  if (!IsSizeAsExpected(command.length, UdpControlCommands::MultiResendHeaderSize))
  {
    return;
  }
  kxhelper::ByteReader reader(command.GetData(), command.length);
  uint16_t declared = 0, entries = 0, offset = 0;
  reader.Read(declared);
  reader.Skip(10);
  reader.Read(entries);
  reader.Read(offset);
  if (!IsSizeAsExpected(declared, uint64_t{entries} + 16) || entries % 2 != 0 ||
      uint64_t{offset} + 4 * uint64_t{entries} > command.length)
  {
    return;
  }
  // Our own requests carry at most 240 entries; more would only multiply the resend walks.
  if (entries > UdpControlCommands::MaxResendEntries)
  {
    return;
  }
  kxhelper::ByteReader list(command.GetData() + offset, command.length - offset);
  for (uint16_t i = 0; i < entries; i += 2)
  {
    uint32_t first = 0, last = 0;
    list.Read(first);
    list.Read(last);
    ResendRange(PacketNumber(first), PacketNumber(last));
    m_ResendRequested += last + 1 - first;
  }
  OnLoss();
}

} // namespace kxdadivor
