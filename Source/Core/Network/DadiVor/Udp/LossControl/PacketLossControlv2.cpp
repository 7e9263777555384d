#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlv2.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

namespace kxdadivor
{

PacketLossControlv2::PacketLossControlv2(IUdpConnection& connection, const UdpControlContext& context)
  : PacketLossControl(connection, context)
  , m_Measurement(m_Context.microsecondClock)
{
}

void PacketLossControlv2::Start()
{
  m_ResendRepeat = false;
  m_ResendPeriod = boost::posix_time::milliseconds(150);
  m_ResendTimer = m_Context.timers->CreateTimer();
  StartResendTimer();
  const boost::posix_time::time_duration interval = boost::posix_time::milliseconds(10);
  if (interval != m_AckInterval && interval < boost::posix_time::seconds(1))
  {
    SetAckInterval(interval);
  }
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControlv2::ProcessInternal(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (!buffer->IsControl())
  {
    const uint64_t now = m_Context.microsecondClock();
    m_Measurement.OnPacketArrived(now);
    const uint8_t flags = buffer->GetFlags();
    if ((flags & IUdpCmdBuffer::PairFirst) != 0)
    {
      m_Measurement.SetPairStart(now);
    }
    else if ((flags & IUdpCmdBuffer::PairSecond) != 0)
    {
      m_Measurement.OnPairFollower(now);
    }
  }
  return PacketLossControl::ProcessInternal(buffer);
}

void PacketLossControlv2::SendAckPackets()
{
  if (!m_FlowControlAccess)
  {
    return;
  }
  const uint64_t now = m_Context.tickClock();
  UdpAckPackets ack;
  ack.ackNumber = GetAckNumber();
  if (!PacketNumber::IsAfter(ack.ackNumber, m_LastAcked) && now - m_LastAckTime < 1000)
  {
    return;
  }
  ack.lastSent = m_FlowControlAccess->GetLastSentPacketNumber();
  if (m_AckNumber.Value() % 8 == 0)
  {
    ack.isLong = true;
    ack.ackCommandNumber = m_AckNumber.Value();
    ack.meanRtt = m_Measurement.GetMeanRtt();
    ack.rttDeviation = m_Measurement.GetRttDeviation();
    ack.receiveRate = m_Measurement.GetReceiveRate();
    ack.freeSendCacheBytes = m_FlowControlAccess->GetSendCacheFreeBytes();
    ack.pairBandwidth = m_Measurement.GetPairBandwidth();
    m_Measurement.RecordAckSent(m_AckNumber);
  }
  m_Connection.SendCommand(UdpControlCommands::WriteAckPackets(ack));
  m_LastAcked = ack.ackNumber;
  ++m_AckNumber;
  m_LastAckTime = now;
}

void PacketLossControlv2::SendResendRequests(const std::vector<PacketRange>& ranges)
{
  const size_t perCommand = UdpControlCommands::MaxResendEntries / 2;
  for (size_t at = 0; at < ranges.size(); at += perCommand)
  {
    const std::vector<PacketRange> part(ranges.begin() + at, ranges.begin() + std::min(ranges.size(), at + perCommand));
    uint32_t packets = 0;
    for (const PacketRange& range : part)
    {
      packets += range.second - range.first + 1;
    }
    m_Connection.AddStatistic(UdpStatistics::ResendRequested, packets);
    m_Connection.SendCommand(UdpControlCommands::WriteResendMulti(part));
  }
  const uint32_t interval = ((4 * m_Measurement.GetMeanRtt() + m_Measurement.GetRttDeviation()) / 1000) * 1000;
  if (m_ResendTimer)
  {
    if (interval >= 1000)
    {
      m_ResendPeriod = boost::posix_time::microseconds(interval);
    }
    StartResendTimer();
  }
}

void PacketLossControlv2::UpdateAckInterval()
{
}

void PacketLossControlv2::CheckAckThreshold()
{
}

bool PacketLossControlv2::IsSizeAsExpected(uint64_t actual, uint64_t expected) const
{
  if (actual >= expected)
  {
    return true;
  }
  kxhelper::LogF(300, L"PacketLossControlv2[%1%]::IsSizeAsExpected(): actual bytes: %2% expected bytes: %3%",
                 m_Connection.GetConnectionId(), actual, expected);
  return false;
}

void PacketLossControlv2::HandleUdpAckPackets(const kxhelper::CCommand& command)
{
  if (command.length == UdpControlCommands::ShortAckSize)
  {
    PacketLossControl::HandleUdpAckPackets(command);
    return;
  }
  if (!IsSizeAsExpected(command.length, 18))
  {
    return;
  }
  kxhelper::ByteReader reader(command.GetData(), command.length);
  uint32_t a = 0, s = 0, ackCommandNumber = 0;
  uint16_t blockLength = 0;
  reader.Read(a);
  reader.Read(s);
  reader.Skip(4);
  reader.Read(ackCommandNumber);
  reader.Read(blockLength);
  m_Connection.SendCommand(UdpControlCommands::WriteAck2(ackCommandNumber));
  HandleAckFields(PacketNumber(a), PacketNumber(s));
  if (!IsSizeAsExpected(blockLength, 24) || !IsSizeAsExpected(command.length, uint64_t{blockLength} + 16))
  {
    return;
  }
  UdpAckPackets fields;
  UdpControlCommands::ReadAckPackets(command.GetData(), command.length, fields);
  UdpPathStatistics peer;
  peer.peerReceiveRate = fields.receiveRate;
  peer.peerCapacityEstimate = fields.pairBandwidth;
  m_Measurement.SetPeerRates(peer);
  if (m_FlowControlAccess)
  {
    m_FlowControlAccess->HandleAckStatistics(PacketNumber(a), m_Measurement.GetStatistics());
  }
}

void PacketLossControlv2::HandleUdpAck2(const kxhelper::CCommand& command)
{
  uint32_t number = 0;
  if (IsSizeAsExpected(command.length, 4) && UdpControlCommands::ReadAck2(command.GetData(), command.length, number))
  {
    m_Measurement.OnAck2(PacketNumber(number));
  }
}

} // namespace kxdadivor
