#include "Core/Network/DadiVor/Udp/TransmissionControl/UdpTransmissionControl.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlv2.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControl.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>

namespace UdpTransmissionControlTests
{

using kxdadivor::IUdpCmdBuffer;
using kxdadivor::PacketNumber;
using kxdadivor::UdpTransmissionControl;
using kxdadivortest::FramedBuffer;

struct TransmissionFixture : ::testing::Test
{
  boost::asio::io_context io;
  kxdadivortest::FakeUdpConnection connection;
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::shared_ptr<uint64_t> ms = std::make_shared<uint64_t>(1000000);
  kxdadivor::UdpControlContext context;

  TransmissionFixture()
  {
    context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
    context.timers = timers;
    auto clock = ms;
    context.tickClock = [clock] { return *clock; };
    context.microsecondClock = [clock] { return *clock * 1000; };
  }

  void Advance(uint64_t milliseconds)
  {
    *ms += milliseconds;
    timers->Advance(boost::posix_time::milliseconds(static_cast<int64_t>(milliseconds)));
    io.restart();
    io.poll();
  }
};

TEST_F(TransmissionFixture, GenerationsByVersion)
{
  zeliotest::LogCapture log;
  for (int32_t version : {0, 2, 3})
  {
    auto control = UdpTransmissionControl::Create(version, connection, context);
    EXPECT_TRUE(boost::dynamic_pointer_cast<kxdadivor::PacketLossControl>(control->GetLossControl()));
    EXPECT_FALSE(boost::dynamic_pointer_cast<kxdadivor::PacketFlowControlv2>(control->GetFlowControl()));
  }
  EXPECT_TRUE(log.Contains(L"Initializing transmission control v1"));
  auto v2 = UdpTransmissionControl::Create(1, connection, context);
  EXPECT_TRUE(boost::dynamic_pointer_cast<kxdadivor::PacketFlowControlv2>(v2->GetFlowControl()));
  EXPECT_TRUE(log.Contains(L"Initializing transmission control v2"));

  auto legacy = UdpTransmissionControl::CreateLegacy(context);
  std::unique_ptr<kxdadivor::CUDPSendCache> cache;
  PacketNumber ack(5);
  legacy->GetSendBufferSnapshot(cache, ack);
  EXPECT_TRUE(ack.IsNone());
  EXPECT_TRUE(cache->IsEmpty());
  auto data = FramedBuffer(113, {1, 2, 3});
  EXPECT_EQ(legacy->ProcessReceivedBuffer(data), data); // 113 is data here, not a control command
}

TEST_F(TransmissionFixture, ControlDatagramsAreParsedOnceAndDispatched)
{
  zeliotest::LogCapture log;
  auto control = UdpTransmissionControl::Create(0, connection, context);
  control->Start();
  // A resend request with trailing bytes after its command reaches flow control.
  auto request = kxdadivortest::FramedV1(110, std::vector<unsigned char>(12, 0));
  request.push_back(0xEE);
  auto buffer = boost::make_shared<kxdadivortest::FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), request.data(),
                                                                    request.size());
  EXPECT_FALSE(control->ProcessReceivedBuffer(buffer));
  EXPECT_EQ(connection.statistics[6], 1u); // flow control looked for packet 0

  const std::vector<unsigned char> broken = {0x17, 0x24, 111, 0xFF, 0xFF, 0};
  auto bad = boost::make_shared<kxdadivortest::FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), broken.data(),
                                                                 broken.size());
  EXPECT_FALSE(control->ProcessReceivedBuffer(bad));
  EXPECT_TRUE(log.ContainsSubstring(L"UdpTransmissionControl::ProcessUdpControlBuffer(): Error while parsing: "));

  control->ProcessUdpControlCommands(kxhelper::CCommand(113));
  EXPECT_TRUE(log.Contains(L"UdpTransmissionControl::ProcessUdpControlCommands: received unexpected ccmd of type 113"));
}

TEST_F(TransmissionFixture, ReplacingStopsTheOldHeartbeat)
{
  auto control = UdpTransmissionControl::Create(0, connection, context);
  control->Start();
  int lost = 0;
  control->StartHeartbeat([] {}, [&] { ++lost; }, [](int32_t) {});
  control->Stop();
  control = UdpTransmissionControl::Create(1, connection, context);
  Advance(30000);
  EXPECT_EQ(lost, 0);

  // Received heartbeats reach the heartbeat: a silence over 4 s ends with status 1.
  std::vector<int32_t> statuses;
  control->Start();
  control->StartHeartbeat([] {}, [] {}, [&](int32_t status) { statuses.push_back(status); });
  *ms += 4001;
  control->ProcessReceivedBuffer(FramedBuffer(108));
  EXPECT_EQ(statuses, std::vector<int32_t>{1});
  control->Stop();
}

} // namespace UdpTransmissionControlTests
