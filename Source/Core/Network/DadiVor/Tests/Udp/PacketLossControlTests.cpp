#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlv2.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathStatistics.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>

namespace PacketLossControlTests
{

using kxdadivor::IUdpCmdBuffer;
using kxdadivor::PacketLossControl;
using kxdadivor::PacketLossControlv2;
using kxdadivor::PacketNumber;
using kxdadivor::PacketRange;
using kxdadivor::UdpAckPackets;
using kxdadivor::UdpControlCommands;
using kxdadivortest::DataStreamBuffer;
using kxdadivortest::FakeUdpCmdBuffer;

class RecordingFlow : public kxdadivor::IFlowControlAccess
{
public:
  PacketNumber GetLastSentPacketNumber() const override { return lastSent; }
  void HandleAcknowledged(PacketNumber number) override { acknowledged.push_back(number.Value()); }
  uint32_t GetSendCacheFreeBytes() const override { return 1234; }
  void HandleAckStatistics(PacketNumber, const kxdadivor::UdpPathStatistics& statistics) override
  {
    lastPeerRate = statistics.peerReceiveRate;
    ++statisticsCalls;
  }
  PacketNumber lastSent = PacketNumber(3);
  std::vector<uint32_t> acknowledged;
  uint64_t lastPeerRate = 0;
  int statisticsCalls = 0;
};

struct LossFixture : ::testing::Test
{
  boost::asio::io_context io;
  kxdadivortest::FakeUdpConnection connection;
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::shared_ptr<uint64_t> ms = std::make_shared<uint64_t>(1000000);
  kxdadivor::UdpControlContext context;
  boost::shared_ptr<RecordingFlow> flow = boost::make_shared<RecordingFlow>();

  LossFixture()
  {
    context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
    context.timers = timers;
    auto clock = ms;
    context.tickClock = [clock] { return *clock; };
    context.microsecondClock = [clock] { return *clock * 1000; };
  }

  template <typename Loss>
  boost::shared_ptr<Loss> Make()
  {
    auto loss = boost::make_shared<Loss>(connection, context);
    loss->Start();
    loss->SetFlowControlAccess(flow);
    return loss;
  }

  static boost::shared_ptr<FakeUdpCmdBuffer> Numbered(uint32_t number, uint32_t ack = 0)
  {
    auto buffer = DataStreamBuffer(1, number);
    buffer->AddFlags(IUdpCmdBuffer::Numbered);
    buffer->SetPacketNumber(PacketNumber(number));
    buffer->SetAckNumber(PacketNumber(ack));
    return buffer;
  }

  void Advance(uint64_t milliseconds)
  {
    *ms += milliseconds;
    timers->Advance(boost::posix_time::milliseconds(static_cast<int64_t>(milliseconds)));
    io.restart();
    io.poll();
  }

  std::vector<PacketRange> ResendRequests() const
  {
    std::vector<PacketRange> all;
    for (const auto& command : connection.CommandsOfType(110))
    {
      std::vector<PacketRange> ranges;
      UdpControlCommands::ReadResend(command.GetData(), command.length, ranges);
      all.insert(all.end(), ranges.begin(), ranges.end());
    }
    return all;
  }
};

PacketRange R(uint32_t a, uint32_t b)
{
  return {PacketNumber(a), PacketNumber(b)};
}

TEST_F(LossFixture, GapsAreRequestedAndFilledInOrder)
{
  auto loss = Make<PacketLossControl>();
  EXPECT_TRUE(loss->Process(Numbered(1, 2)));
  EXPECT_EQ(loss->GetAckInterval(), boost::posix_time::milliseconds(150));
  EXPECT_EQ(connection.CommandsOfType(111).size(), 1u); // acknowledged at once
  EXPECT_EQ(flow->acknowledged, std::vector<uint32_t>{2});
  EXPECT_TRUE(loss->Process(Numbered(2)));

  EXPECT_FALSE(loss->Process(Numbered(5)));
  EXPECT_EQ(ResendRequests(), std::vector<PacketRange>{R(3, 4)});
  EXPECT_EQ(connection.statistics[kxdadivor::UdpStatistics::ResendRequested], 2u);
  EXPECT_EQ(loss->GetAckNumber(), PacketNumber(2));

  *ms += 30;
  EXPECT_FALSE(loss->Process(Numbered(4)));
  EXPECT_EQ(ResendRequests(), (std::vector<PacketRange>{R(3, 4), R(3, 3)}));
  EXPECT_TRUE(loss->Process(Numbered(3)));
  EXPECT_EQ(ResendRequests().size(), 2u);
  std::vector<uint32_t> cached;
  while (const auto next = loss->GetNextCachedCommand())
  {
    cached.push_back(next->GetPacketNumber().Value());
  }
  EXPECT_EQ(cached, (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(loss->GetAckNumber(), PacketNumber(5));
}

TEST_F(LossFixture, DuplicatesThresholdAndTheAckTimer)
{
  auto loss = Make<PacketLossControl>();
  for (uint32_t n = 1; n <= 3; ++n)
  {
    loss->Process(Numbered(n));
  }
  Advance(150); // the 150 ms timer acknowledges everything
  EXPECT_EQ(loss->GetLastAcked(), PacketNumber(3));
  const size_t acks = connection.CommandsOfType(111).size();
  EXPECT_FALSE(loss->Process(Numbered(2)));
  EXPECT_EQ(connection.statistics[kxdadivor::UdpStatistics::Duplicate], 1u);
  EXPECT_EQ(connection.CommandsOfType(111).size(), acks + 2); // the answer, then the interval back to 8 s
  EXPECT_EQ(loss->GetAckInterval(), boost::posix_time::seconds(8));

  for (uint32_t n = 4; n <= 14; ++n)
  {
    loss->Process(Numbered(n));
  }
  // Packet 4 turned the interval to 150 ms again, which acknowledged it.
  EXPECT_EQ(loss->GetLastAcked(), PacketNumber(4));
  loss->Process(Numbered(15)); // more than 10 beyond the last acknowledgement
  EXPECT_EQ(loss->GetLastAcked(), PacketNumber(15));
}

TEST_F(LossFixture, PeerNumbersAreBounded)
{
  auto loss = Make<PacketLossControl>();
  loss->Process(Numbered(1));
  // A jump further than the gap list can hold is dropped and records nothing.
  EXPECT_FALSE(loss->Process(Numbered(1 + 70000)));
  EXPECT_FALSE(loss->GetPacketGaps().HasGaps());
  EXPECT_EQ(loss->GetHighestReceived(), PacketNumber(1));
  // Within the bound the gap list takes the whole jump.
  EXPECT_FALSE(loss->Process(Numbered(1 + 65536)));
  EXPECT_EQ(loss->GetPacketGaps().GetCount(), 65535u);

  // An acknowledgement that says the peer sent far more asks for a bounded tail.
  connection.commands.clear();
  UdpAckPackets ack;
  ack.ackNumber = PacketNumber(0);
  ack.lastSent = PacketNumber(0x7FFFFFF0);
  loss->HandleUdpAckPackets(UdpControlCommands::WriteAckPackets(ack));
  ASSERT_EQ(ResendRequests().size(), 1u);
  EXPECT_EQ(ResendRequests()[0].second - ResendRequests()[0].first, 65535u);
}

TEST_F(LossFixture, ANumberedKindWithoutCacheEndsTheSessionAndShortAcksAreLogged)
{
  zeliotest::LogCapture log;
  auto loss = Make<PacketLossControl>();
  auto other = kxdadivortest::FramedBuffer(60);
  other->AddFlags(IUdpCmdBuffer::Numbered);
  other->SetPacketNumber(PacketNumber(1));
  EXPECT_FALSE(loss->Process(other));
  EXPECT_EQ(connection.endReasons, std::vector<int32_t>{29});

  const unsigned char seven[7] = {};
  loss->HandleUdpAckPackets(kxhelper::CCommand(111, seven, sizeof(seven)));
  EXPECT_TRUE(log.Contains(L"PacketLossControl[11]::HandleUdpAckPackets size is 7 bytes, expected bytes: 8"));

  // A data-stream header that is too short is logged and dropped.
  auto broken = kxdadivortest::FramedBuffer(107, {1, 2});
  broken->AddFlags(IUdpCmdBuffer::Numbered);
  broken->SetPacketNumber(PacketNumber(1));
  EXPECT_FALSE(loss->Process(broken));
  EXPECT_TRUE(log.ContainsSubstring(L"CPacketLossControl::Process() exception: "));

  loss->HandleUdpAck2(UdpControlCommands::WriteAck2(1));
  EXPECT_TRUE(log.Contains(L"PacketLossControlBase::HandleUdpAck2(): CMD_UDP_ACK2 not handled"));
}

TEST_F(LossFixture, Version2AcknowledgementsAndEchoes)
{
  zeliotest::LogCapture log;
  auto loss = Make<PacketLossControlv2>();
  std::vector<size_t> sizes;
  for (uint32_t n = 1; n <= 9; ++n)
  {
    loss->Process(Numbered(n));
    Advance(10);
  }
  for (const auto& command : connection.CommandsOfType(111))
  {
    sizes.push_back(command.length);
  }
  ASSERT_GE(sizes.size(), 9u);
  EXPECT_EQ(sizes[0], 40u);
  EXPECT_EQ(std::count(sizes.begin() + 1, sizes.begin() + 8, 8u), 7);
  EXPECT_EQ(sizes[8], 40u);

  // Nothing new: once a second.
  const size_t before = connection.CommandsOfType(111).size();
  Advance(500);
  EXPECT_EQ(connection.CommandsOfType(111).size(), before);
  Advance(500);
  EXPECT_EQ(connection.CommandsOfType(111).size(), before + 1);

  std::vector<unsigned char> seventeen(17, 0);
  loss->HandleUdpAckPackets(kxhelper::CCommand(111, seventeen.data(), seventeen.size()));
  EXPECT_TRUE(log.Contains(L"PacketLossControlv2[11]::IsSizeAsExpected(): actual bytes: 17 expected bytes: 18"));
  UdpAckPackets ack;
  ack.isLong = true;
  ack.ackNumber = PacketNumber(2);
  ack.lastSent = PacketNumber(9);
  ack.ackCommandNumber = 77;
  ack.receiveRate = 500;
  loss->HandleUdpAckPackets(UdpControlCommands::WriteAckPackets(ack));
  const auto echoes = connection.CommandsOfType(115);
  ASSERT_EQ(echoes.size(), 1u);
  EXPECT_EQ(echoes[0].GetData()[0], 77);
  EXPECT_EQ(flow->lastPeerRate, 500u);
}

TEST_F(LossFixture, Version2PacksRangesIntoMultiRangeRequests)
{
  auto loss = Make<PacketLossControlv2>();
  loss->Process(Numbered(1));
  for (uint32_t n = 0; n < 300; ++n)
  {
    loss->Process(Numbered(3 + 2 * n)); // every even number missing
  }
  connection.commands.clear();
  Advance(300);
  std::vector<size_t> rangesPerCommand;
  for (const auto& command : connection.CommandsOfType(110))
  {
    std::vector<PacketRange> ranges;
    ASSERT_TRUE(UdpControlCommands::ReadResend(command.GetData(), command.length, ranges));
    rangesPerCommand.push_back(ranges.size());
  }
  EXPECT_EQ(rangesPerCommand, (std::vector<size_t>{120, 120, 60}));
}

TEST_F(LossFixture, TolerantDatagramsNeverMakeGapsAndStopEndsTheTimers)
{
  auto loss = Make<PacketLossControl>();
  auto tolerant = DataStreamBuffer(9, 1);
  tolerant->AddFlags(IUdpCmdBuffer::Numbered | IUdpCmdBuffer::Unnumbered | IUdpCmdBuffer::FirstOfUnit |
                     IUdpCmdBuffer::LastOfUnit);
  tolerant->SetPacketNumber(PacketNumber::None());
  EXPECT_TRUE(loss->Process(tolerant));
  EXPECT_FALSE(loss->GetPacketGaps().HasGaps());
  loss->Stop();
  connection.commands.clear();
  Advance(20000);
  EXPECT_TRUE(connection.commands.empty());
  EXPECT_EQ(timers->PendingWaitCount(), 0u);
}

} // namespace PacketLossControlTests
