#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamFlowControl.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace BucketStreamFlowControlTests
{

using kxdadivor::BucketStreamFlowControl;
constexpr uint32_t Close = BucketStreamFlowControl::AckRequestFlag;

// A flow control on a clock the test moves, with the factor the streams use.
struct Fixture
{
  int64_t now = 1000000000;
  BucketStreamFlowControl flow{[this] { return now; }, 0.8f};
};

struct WaitCase
{
  uint64_t chunkBytes;
  int64_t age;      // of the chunk when the wait is computed
  int64_t expected; // remaining wait; 0 = not waiting
};

TEST(BucketStreamFlowControl, WaitFromBacklogAndAge)
{
  const std::vector<WaitCase> cases = {
      // At the initial 1 us per byte and factor 0.8: 100000 bytes drain in 125 ms.
      {100000, 0, 125000},
      {20000, 0, 0},
      // A backlog of 10 s is capped at 5 s, one of 50 ms raised to 80 ms.
      {8000000, 0, 5000000},
      {40000, 0, 80000},
      // Outstanding beyond the 10 ms latency: more than 40 ms waits 80 ms, beyond 160 ms half of it.
      {1000, 45000, 0},
      {1000, 60000, 80000},
      {1000, 210000, 100000},
      {1000, 5000000, 2495000},
      // Unacknowledged for more than 5 s: another 2.5 s.
      {1000, 5100000, 2500000},
  };
  for (const WaitCase& c : cases)
  {
    Fixture f;
    f.flow.OnPacketSent(1, c.chunkBytes, Close, false);
    EXPECT_FALSE(f.flow.IsWaiting()) << "no update asked for";
    f.now += c.age;
    f.flow.UpdateWait();
    EXPECT_EQ(f.flow.IsWaiting(), c.expected != 0) << c.chunkBytes << " " << c.age;
    EXPECT_EQ(f.flow.GetRemainingWait(), c.expected) << c.chunkBytes << " " << c.age;
    EXPECT_EQ(f.flow.IsWaitNearlyOver(), c.expected < 40000);
  }
}

TEST(BucketStreamFlowControl, ChunksCloseOnTheAckRequest)
{
  Fixture f;
  f.flow.OnPacketSent(1, 30000, 0, true);
  f.flow.OnPacketSent(2, 30000, 1, true);
  EXPECT_EQ(f.flow.GetOutstandingChunkCount(), 0u);
  EXPECT_FALSE(f.flow.IsWaiting()) << "packets without the flag never update";
  f.flow.OnPacketSent(3, 40000, Close | 1, true);
  EXPECT_EQ(f.flow.GetOutstandingChunkCount(), 1u);
  EXPECT_EQ(f.flow.GetRemainingWait(), 125000) << "one chunk of all three packets";

  f.now += 100000;
  EXPECT_EQ(f.flow.GetRemainingWait(), 25000);
  EXPECT_TRUE(f.flow.IsWaitNearlyOver());
  f.now += 50000;
  EXPECT_EQ(f.flow.GetRemainingWait(), -25000);

  // Acknowledged while still flagged as waiting: nothing outstanding, nothing to wait for.
  EXPECT_EQ(f.flow.UpdateAcknowledged(3, 0), 0u);
  EXPECT_TRUE(f.flow.IsWaiting());
  EXPECT_EQ(f.flow.GetRemainingWait(), 0);
  f.flow.UpdateWait();
  EXPECT_FALSE(f.flow.IsWaiting());
}

TEST(BucketStreamFlowControl, AcknowledgementsDropOlderChunksAndRefuseUnknownOnes)
{
  zeliotest::LogCapture capture(200);
  Fixture f;
  for (uint32_t sequence : {5u, 6u, 7u, 10u})
    f.flow.OnPacketSent(sequence, 100, Close, false);
  EXPECT_EQ(f.flow.UpdateAcknowledged(7, 100), 0u);
  EXPECT_EQ(f.flow.GetOutstandingChunkCount(), 1u);
  EXPECT_TRUE(capture.Texts().empty());

  EXPECT_EQ(f.flow.UpdateAcknowledged(4, 100), 0u);
  EXPECT_EQ(f.flow.UpdateAcknowledged(9, 100), 0u);
  EXPECT_EQ(f.flow.GetOutstandingChunkCount(), 1u);
  EXPECT_EQ(f.flow.UpdateAcknowledged(11, 100), 0u);
  EXPECT_EQ(f.flow.GetOutstandingChunkCount(), 0u);
  EXPECT_EQ(capture.Texts(),
            (std::vector<std::wstring>{
                L"BucketStreamFlowControl::UpdateAcknowledged(): Received ack for unknown packet 4, outstanding: 1",
                L"BucketStreamFlowControl::UpdateAcknowledged(): Received ack for unknown packet 9, outstanding: 1",
                L"BucketStreamFlowControl::UpdateAcknowledged(): Received ack for unknown packet 11, outstanding: 0"}));
}

// Sends and acknowledges one chunk; the round trip is `rtt`.
uint32_t RoundTrip(Fixture& f, uint32_t sequence, uint64_t bytes, int64_t rtt, uint32_t duration)
{
  f.flow.OnPacketSent(sequence, bytes, Close, false);
  f.now += rtt;
  return f.flow.UpdateAcknowledged(sequence, duration);
}

TEST(BucketStreamFlowControl, EstimatesMoveInWindowsOf26Samples)
{
  zeliotest::LogCapture capture(70);
  Fixture f;
  uint32_t sequence = 0;
  // Acknowledgements that are no samples (small chunk, no duration) still count for the latency.
  EXPECT_EQ(RoundTrip(f, ++sequence, 5000, 3000, 900), 0u);
  EXPECT_EQ(RoundTrip(f, ++sequence, 90000, 4000, 0), 0u);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(RoundTrip(f, ++sequence, 10000, 20000, 40000), 0u) << i;
  EXPECT_EQ(f.flow.GetLatency(), 10000u) << "unchanged within a window";

  // 26 x 10000 bytes in 26 x 40 ms: 250000 bytes per second.
  EXPECT_EQ(RoundTrip(f, ++sequence, 10000, 20000, 40000), 250000u);
  EXPECT_EQ(f.flow.GetLatency(), 3000u);
  EXPECT_EQ(f.flow.GetWindowBytes(), 260000u);
  EXPECT_EQ(f.flow.GetWindowTime(), 1040000u);
  EXPECT_TRUE(capture.ContainsSubstring(L"]::UpdateAcknowledged(): Latency: 3 ms, Bandwidth: 244 kb/s"));

  // The new speed (4 us per byte) drives the wait: 20000 bytes now take 80 ms, 100 ms with 0.8.
  f.flow.OnPacketSent(++sequence, 20000, Close, true);
  EXPECT_EQ(f.flow.GetRemainingWait(), 100000);

  // The next window starts afresh.
  f.now += 1000;
  EXPECT_EQ(f.flow.UpdateAcknowledged(sequence, 0), 0u);
  for (int i = 0; i < 25; ++i)
    RoundTrip(f, ++sequence, 6000, 8000, 1000);
  EXPECT_EQ(RoundTrip(f, ++sequence, 6000, 8000, 1000), 6000000u);
  EXPECT_EQ(f.flow.GetLatency(), 1000u);
}

// The receive durations come from the peer.
TEST(BucketStreamFlowControl, PeerDurationsNeitherWrapNorOverflow)
{
  {
    // 26 chunks "received" in 1 us each: far beyond 32 bits of bytes per second.
    Fixture f;
    uint32_t result = 0;
    for (uint32_t sequence = 1; sequence <= 26; ++sequence)
      result = RoundTrip(f, sequence, 10000, 1000, 1);
    EXPECT_EQ(result, 0xFFFFFFFFu);
    EXPECT_EQ(f.flow.GetWindowTime(), 26u);
  }
  {
    // The largest durations: the window's time saturates instead of wrapping to a small value.
    Fixture f;
    uint32_t result = 0;
    for (uint32_t sequence = 1; sequence <= 26; ++sequence)
      result = RoundTrip(f, sequence, 10000, 1000, 0xFFFFFFFF);
    EXPECT_EQ(f.flow.GetWindowTime(), 0xFFFFFFFFu);
    EXPECT_EQ(result, 60u);
    // At about 16.5 ms per byte even a small chunk means the longest wait.
    f.flow.OnPacketSent(27, 1000, Close, true);
    EXPECT_EQ(f.flow.GetRemainingWait(), 5000000);
  }
}

TEST(BucketStreamAck, ReadsWhatItWrites)
{
  const kxdadivor::BucketStreamAck ack{0x01020304, 7, 0xFFFFFFF0};
  kxhelper::CCommand command = ack.ToCommand();
  EXPECT_EQ(command.type, kxhelper::CMD_DATA_BUCKET_STREAM_ACK);
  ASSERT_EQ(command.length, 12u);
  EXPECT_EQ(std::vector<unsigned char>(command.GetData(), command.GetData() + 12),
            (std::vector<unsigned char>{4, 3, 2, 1, 7, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
  const std::optional<kxdadivor::BucketStreamAck> read = kxdadivor::BucketStreamAck::Read(command);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->sequenceNumber, ack.sequenceNumber);
  EXPECT_EQ(read->streamId, ack.streamId);
  EXPECT_EQ(read->receiveDuration, ack.receiveDuration);

  const unsigned char bytes[13] = {1};
  EXPECT_TRUE(kxdadivor::BucketStreamAck::Read(kxhelper::CCommand(117, bytes, 13)));
  EXPECT_FALSE(kxdadivor::BucketStreamAck::Read(kxhelper::CCommand(117, bytes, 11)));
  EXPECT_FALSE(kxdadivor::BucketStreamAck::Read(kxhelper::CCommand(117)));
  EXPECT_FALSE(kxdadivor::BucketStreamAck::Read(kxhelper::CCommand(116, bytes, 12)));
}

} // namespace BucketStreamFlowControlTests
