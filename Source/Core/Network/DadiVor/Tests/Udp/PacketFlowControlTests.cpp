#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlv2.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathStatistics.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>

namespace PacketFlowControlTests
{

using kxdadivor::IUdpCmdBuffer;
using kxdadivor::PacketFlowControl;
using kxdadivor::PacketFlowControlv2;
using kxdadivor::PacketNumber;
using kxdadivor::UdpControlCommands;
using kxdadivortest::DataStreamBuffer;
using kxdadivortest::FakeUdpCmdBuffer;
using kxdadivortest::FramedBuffer;

class FixedAck : public kxdadivor::IPacketLossControlAccess
{
public:
  PacketNumber GetAckNumber() const override { return ack; }
  PacketNumber ack = PacketNumber(77);
};

struct FlowFixture : ::testing::Test
{
  boost::asio::io_context io;
  kxdadivortest::FakeUdpConnection connection;
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::shared_ptr<int64_t> now = std::make_shared<int64_t>(1700000000000000);
  kxdadivor::UdpControlContext context;
  boost::shared_ptr<FixedAck> ack = boost::make_shared<FixedAck>();
  int triggers = 0;

  FlowFixture()
  {
    context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
    context.timers = timers;
    auto clock = now;
    context.microsecondClock = [clock] { return static_cast<uint64_t>(*clock); };
    context.tickClock = [clock] { return static_cast<uint64_t>(*clock / 1000); };
  }

  template <typename Flow>
  boost::shared_ptr<Flow> Make()
  {
    auto flow = boost::make_shared<Flow>(connection, context);
    flow->Start();
    flow->SetLossControlAccess(ack);
    flow->SetSendTrigger([this] { ++triggers; });
    return flow;
  }

  // Prepares and sends a data-stream datagram of `extra` payload bytes.
  boost::shared_ptr<FakeUdpCmdBuffer> Send(kxdadivor::PacketFlowControlBase& flow, size_t extra = 4)
  {
    auto buffer = DataStreamBuffer(1, 1, 0, extra);
    flow.PrepareBuffer(buffer);
    flow.OnSend(buffer);
    return buffer;
  }

  void Tick(int64_t microseconds)
  {
    *now += microseconds;
    timers->Advance(boost::posix_time::microseconds(microseconds));
    io.restart();
    io.poll();
  }
};

kxhelper::CCommand Resend(uint32_t first, uint32_t last)
{
  return UdpControlCommands::WriteResendSingle(PacketNumber(first), PacketNumber(last));
}

TEST_F(FlowFixture, NumbersOnlyNumberedTypesAndGivesGlobalIdsToProtectedCommands)
{
  auto flow = Make<PacketFlowControl>();
  auto data = Send(*flow);
  EXPECT_EQ(data->packetNumber, PacketNumber(1));
  EXPECT_TRUE(data->IsNumberedBuffer());
  EXPECT_EQ(data->ackNumber, PacketNumber(77));
  EXPECT_EQ(flow->GetLastSentPacketNumber(), PacketNumber(1));

  auto protectedCommand = kxdadivortest::ProtectedBuffer(0);
  flow->PrepareBuffer(protectedCommand);
  EXPECT_EQ(protectedCommand->globalId, PacketNumber(1));
  EXPECT_EQ(protectedCommand->packetNumber, PacketNumber(2));

  auto other = FramedBuffer(60);
  other->packetNumber = PacketNumber(9);
  flow->PrepareBuffer(other);
  EXPECT_TRUE(other->packetNumber.IsNone());
  EXPECT_EQ(other->flags, 0);

  auto tolerant = DataStreamBuffer(1, 1);
  tolerant->AddFlags(IUdpCmdBuffer::Unnumbered);
  flow->PrepareBuffer(tolerant);
  flow->OnSend(tolerant);
  EXPECT_EQ(tolerant->flags, IUdpCmdBuffer::Unnumbered | IUdpCmdBuffer::Numbered);
  EXPECT_TRUE(tolerant->packetNumber.IsNone());
  EXPECT_EQ(flow->GetSendCache().GetCount(), 1u);
}

TEST_F(FlowFixture, CacheLimitStopsSendingAndAcknowledgementsResume)
{
  auto flow = Make<PacketFlowControl>();
  while (flow->CanSend())
  {
    Send(*flow, 1000);
  }
  EXPECT_EQ(flow->GetSendCache().GetCount(), 41u); // the limit is exceeded by the last one
  EXPECT_EQ(connection.statistics[kxdadivor::UdpStatistics::SendCacheFull], 1u);
  flow->HandleAcknowledged(PacketNumber(0));
  EXPECT_EQ(triggers, 0);
  flow->HandleAcknowledged(PacketNumber(1));
  EXPECT_EQ(triggers, 1);
  EXPECT_TRUE(flow->CanSend());
}

TEST_F(FlowFixture, AcknowledgementBeyondTheLastSentIsIgnored)
{
  auto flow = Make<PacketFlowControl>();
  std::string acked;
  auto first = Send(*flow);
  first->SetSendHandlers({}, [&](const boost::system::error_code&) { acked += "1"; });
  flow->HandleAcknowledged(PacketNumber(5));
  EXPECT_EQ(acked, "");
  EXPECT_EQ(flow->GetSendCache().GetCount(), 1u);
  flow->HandleAcknowledged(PacketNumber(1));
  EXPECT_EQ(acked, "1");
}

TEST_F(FlowFixture, ResendsAcrossTheWrapAndClampsHugeRanges)
{
  auto flow = Make<PacketFlowControl>();
  for (uint32_t n : {0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u})
  {
    auto buffer = DataStreamBuffer(1, 1);
    buffer->AddFlags(IUdpCmdBuffer::Numbered);
    buffer->SetPacketNumber(PacketNumber(n));
    flow->OnSend(buffer);
  }
  flow->HandleResendPackets(Resend(0xFFFFFFFE, 1));
  EXPECT_EQ(connection.resent.size(), 4u);
  EXPECT_EQ(connection.statistics[kxdadivor::UdpStatistics::Resent], 4u);
  EXPECT_EQ(flow->GetResendRequested(), 4u);

  // A range of 2^31 - 1 numbers from the peer: only the cached ones are walked.
  connection.resent.clear();
  flow->HandleResendPackets(Resend(0x80000001, 0xFFFFFFFF));
  EXPECT_EQ(connection.resent.size(), 2u);
  EXPECT_EQ(connection.statistics[6], 0x7FFFFFFFu - 2);
  // Last before first: nothing.
  connection.resent.clear();
  flow->HandleResendPackets(Resend(1, 0xFFFFFFFE));
  EXPECT_TRUE(connection.resent.empty());
}

TEST_F(FlowFixture, ShortResendRequestIsLogged)
{
  zeliotest::LogCapture log;
  auto flow = Make<PacketFlowControl>();
  Send(*flow);
  const std::vector<unsigned char> eleven(11, 0);
  flow->HandleResendPackets(kxhelper::CCommand(110, eleven.data(), eleven.size()));
  EXPECT_TRUE(log.Contains(L"UdpConnection[11]::PacketFlowControl:HandleResendPackets size is 11 bytes, expected "
                           L"bytes: 12"));
  flow->HandleResendPackets(Resend(1, 1));
  EXPECT_EQ(connection.resent.size(), 1u);
  // A missing datagram is counted under the exception's code.
  flow->HandleResendPackets(Resend(1, 1));
  flow->HandleAcknowledged(PacketNumber(1));
  flow->HandleResendPackets(Resend(1, 1));
  EXPECT_EQ(connection.statistics[6], 1u);
}

TEST_F(FlowFixture, Version2PacketPairsBudgetAndTick)
{
  auto flow = Make<PacketFlowControlv2>();
  EXPECT_EQ(flow->GetSendCacheSize(), 32256u);
  EXPECT_EQ(flow->GetIntervalBudget(), 1512000u);
  boost::shared_ptr<FakeUdpCmdBuffer> fifteen;
  for (int i = 1; i <= 15; ++i)
  {
    fifteen = Send(*flow);
  }
  EXPECT_TRUE(fifteen->flags & IUdpCmdBuffer::PairFirst);
  auto control = FramedBuffer(111);
  control->SetControl(true);
  flow->OnSend(control);
  EXPECT_FALSE(control->flags & IUdpCmdBuffer::PairSecond);
  // The pair's second datagram may go whatever the budget says.
  EXPECT_TRUE(flow->CanSend());
  auto sixteen = Send(*flow);
  EXPECT_TRUE(sixteen->flags & IUdpCmdBuffer::PairSecond);
  EXPECT_GT(flow->GetIntervalBytes(), 0u);
  Tick(10000);
  EXPECT_EQ(flow->GetIntervalBytes(), 0u);
  EXPECT_EQ(triggers, 0);

  flow->Stop();
  Tick(10000);
  EXPECT_EQ(timers->PendingWaitCount(), 0u);
}

TEST_F(FlowFixture, Version2WindowLimitsAndLossReducesOncePerRoundTrip)
{
  auto flow = Make<PacketFlowControlv2>();
  flow->SetSendCacheSize(32255);
  EXPECT_EQ(flow->GetSendCacheSize(), 32256u);
  flow->SetSendCacheSize(20160001);
  EXPECT_EQ(flow->GetSendCacheSize(), 32256u);
  flow->SetSendCacheSize(20160000);
  EXPECT_EQ(flow->GetSendCacheSize(), 20160000u);
  flow->SetSendCacheSize(1000000);

  for (int i = 0; i < 20; ++i)
  {
    Send(*flow, 1000);
  }
  kxdadivor::UdpPathStatistics statistics;
  statistics.roundTripTime = 50000;
  flow->HandleAcknowledged(PacketNumber(5));
  flow->HandleAckStatistics(PacketNumber(5), statistics);

  *now += 100000;
  const kxhelper::CCommand multi = UdpControlCommands::WriteResendMulti({{PacketNumber(6), PacketNumber(7)}});
  flow->HandleResendPackets(multi);
  EXPECT_EQ(flow->GetPhase(), 3u);
  EXPECT_EQ(flow->GetSendCacheSize(), 800000u);
  EXPECT_GE(flow->GetIntervalBytes(), flow->GetIntervalBudget()); // the tick is paused
  EXPECT_FALSE(flow->CanSend());
  flow->HandleResendPackets(multi);
  EXPECT_EQ(flow->GetSendCacheSize(), 800000u);
  EXPECT_EQ(connection.resent.size(), 4u);
  EXPECT_GE(flow->GetIntervalBudget(), 125u);
}

TEST_F(FlowFixture, Version2RefusesMalformedMultiRangeRequests)
{
  zeliotest::LogCapture log;
  auto flow = Make<PacketFlowControlv2>();
  Send(*flow);
  struct Case
  {
    uint16_t declared;
    uint16_t entries;
    uint16_t offset;
    size_t size;
  };
  for (const Case& c : {Case{24, 3, 16, 32},  // odd entry count
                        Case{17, 2, 16, 24},  // declared below entries + 16
                        Case{24, 2, 16, 20},  // entries beyond the payload
                        Case{24, 2, 16, 15}}) // shorter than the header
  {
    std::vector<unsigned char> payload(std::max<size_t>(c.size, 16), 0);
    payload[0] = static_cast<unsigned char>(c.declared);
    payload[12] = static_cast<unsigned char>(c.entries);
    payload[14] = static_cast<unsigned char>(c.offset);
    if (payload.size() >= 24)
    {
      payload[16] = 1;
      payload[20] = 1;
    }
    flow->HandleResendPackets(kxhelper::CCommand(110, payload.data(), c.size));
  }
  EXPECT_TRUE(connection.resent.empty());
  EXPECT_TRUE(log.Contains(L"PacketFlowControlv2[11]::IsSizeAsExpected(): size is 17 bytes, expected bytes: 18"));
  EXPECT_TRUE(log.Contains(L"PacketFlowControlv2[11]::IsSizeAsExpected(): size is 15 bytes, expected bytes: 16"));
}

} // namespace PacketFlowControlTests
