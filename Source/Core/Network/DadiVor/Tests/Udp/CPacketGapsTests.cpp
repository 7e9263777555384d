#include "Core/Network/DadiVor/Udp/LossControl/CPacketGaps.h"

#include <gmock/gmock.h>

namespace CPacketGapsTests
{

using kxdadivor::CPacketGaps;
using kxdadivor::PacketNumber;
using Ranges = std::vector<CPacketGaps::Range>;

class ClockedGaps : public CPacketGaps
{
public:
  uint64_t now = 1000000;

protected:
  uint64_t GetTickCount() const override { return now; }
};

CPacketGaps::Range R(uint32_t a, uint32_t b)
{
  return {PacketNumber(a), PacketNumber(b)};
}

TEST(CPacketGaps, StaleRangesWaitAndSplitAtMissingOrFreshNumbers)
{
  ClockedGaps gaps;
  EXPECT_TRUE(gaps.GetFirstGap().IsNone());
  EXPECT_FALSE(gaps.Remove(PacketNumber(3)));
  gaps.AddRange(PacketNumber(10), PacketNumber(12));
  EXPECT_TRUE(gaps.GetStaleRanges().empty());
  gaps.now += 300;
  EXPECT_EQ(gaps.GetStaleRanges(), (Ranges{R(10, 12)}));
  EXPECT_TRUE(gaps.GetStaleRanges().empty());
  gaps.now += 300;
  EXPECT_TRUE(gaps.Remove(PacketNumber(11)));
  EXPECT_EQ(gaps.GetStaleRanges(), (Ranges{R(10, 10), R(12, 12)}));

  ClockedGaps mixed;
  mixed.AddRange(PacketNumber(10), PacketNumber(10));
  mixed.now += 300;
  mixed.AddRange(PacketNumber(9), PacketNumber(11)); // 10 keeps its time
  mixed.now += 100;
  EXPECT_EQ(mixed.GetStaleRanges(), (Ranges{R(10, 10)}));
  EXPECT_EQ(mixed.GetFirstGap(), PacketNumber(9));
}

TEST(CPacketGaps, UpToQueryUsesThirtyMillisecondsAndLeavesLaterGaps)
{
  ClockedGaps gaps;
  gaps.AddRange(PacketNumber(10), PacketNumber(12));
  gaps.now += 30;
  EXPECT_EQ(gaps.GetStaleRangesUpTo(PacketNumber(11)), (Ranges{R(10, 11)}));
  // 12 was not handed out: still stale for the 30 ms query.
  EXPECT_EQ(gaps.GetStaleRangesUpTo(PacketNumber(12)), (Ranges{R(12, 12)}));
}

TEST(CPacketGaps, WrapAroundAndTheCapOnAForwardJump)
{
  ClockedGaps gaps;
  gaps.AddRange(PacketNumber(0xFFFFFFFF), PacketNumber(0));
  gaps.AddRange(PacketNumber(5), PacketNumber(4)); // last before first: nothing
  gaps.now += 300;
  EXPECT_EQ(gaps.GetStaleRanges(), (Ranges{R(0xFFFFFFFF, 0)}));

  ClockedGaps jump;
  jump.AddRange(PacketNumber(1), PacketNumber(0x7FFFFFF0));
  EXPECT_EQ(jump.GetCount(), CPacketGaps::MaxGaps);
  EXPECT_TRUE(jump.HasGaps());
}

} // namespace CPacketGapsTests
