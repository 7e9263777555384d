#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathMeasurement.h"

#include <gmock/gmock.h>

#include <memory>

namespace UdpPathMeasurementTests
{

using kxdadivor::PacketNumber;
using kxdadivor::UdpPathMeasurement;

struct PathFixture : ::testing::Test
{
  std::shared_ptr<uint64_t> now = std::make_shared<uint64_t>(1000000000);
  UdpPathMeasurement path{[this] { return *now; }};

  void Rtt(uint32_t ack, uint64_t sample)
  {
    path.RecordAckSent(PacketNumber(ack));
    *now += sample;
    path.OnAck2(PacketNumber(ack));
  }
};

TEST_F(PathFixture, ReceiveRateAndPairBandwidth)
{
  EXPECT_EQ(path.GetPairBandwidth(), 0u);
  path.OnPacketArrived(5000000);
  EXPECT_EQ(path.GetReceiveRate(), 0u);
  path.OnPacketArrived(5001000);
  EXPECT_EQ(path.GetReceiveRate(), 1000u);
  EXPECT_EQ(path.GetStatistics().receiveRate, 1000u);
  path.SetPairStart(6000000);
  path.OnPairFollower(6000500);
  EXPECT_EQ(path.GetPairBandwidth(), 2000u * 1008);
}

TEST_F(PathFixture, RoundTripOutliersMarginAndSmallestSamples)
{
  Rtt(1, 200000); // no round-trip time yet: taken
  EXPECT_EQ(path.GetMeanRtt(), 200000u);

  UdpPathMeasurement second([this] { return *now; });
  second.RecordAckSent(PacketNumber(1));
  *now += 50000;
  second.OnAck2(PacketNumber(1));
  second.RecordAckSent(PacketNumber(2));
  *now += 200000;
  second.OnAck2(PacketNumber(2));
  EXPECT_EQ(second.GetMeanRtt(), 50000u);
  EXPECT_TRUE(second.GetStatistics().outlier);
  second.RecordAckSent(PacketNumber(3));
  *now += 53999; // within the 4,000 margin
  second.OnAck2(PacketNumber(3));
  EXPECT_FALSE(second.GetStatistics().outlier);
  EXPECT_EQ(second.GetMeanRtt(), 51999u);
}

TEST_F(PathFixture, MarginIsCappedAndOldAcknowledgementsAreForgotten)
{
  Rtt(1, 2000000);
  Rtt(2, 2064001); // above 2,000,000 + 64,000
  EXPECT_TRUE(path.GetStatistics().outlier);
  EXPECT_EQ(path.GetMeanRtt(), 2000000u);

  UdpPathMeasurement ring([this] { return *now; });
  for (uint32_t i = 0; i < 65; ++i)
  {
    ring.RecordAckSent(PacketNumber(i));
  }
  *now += 1000;
  ring.OnAck2(PacketNumber(0));
  EXPECT_EQ(ring.GetMeanRtt(), 0u);
  ring.OnAck2(PacketNumber(1));
  EXPECT_EQ(ring.GetMeanRtt(), 1000u);
}

TEST_F(PathFixture, RoundTripFollowsTheSmallestSamples)
{
  for (uint32_t i = 0; i < 64; ++i)
  {
    Rtt(i, 10000);
  }
  for (uint32_t i = 64; i < 80; ++i)
  {
    Rtt(i, 13000);
  }
  EXPECT_FALSE(path.GetStatistics().outlier);
  EXPECT_EQ(path.GetMeanRtt(), 10000u);
  EXPECT_GT(path.GetRttDeviation(), 0u);
}

} // namespace UdpPathMeasurementTests
