#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheManager.h"

#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CTolerantReceiveCache.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace ReceiveCacheTests
{

using kxdadivor::CReceiveCacheManager;
using kxdadivor::CUDPReceiveCache;
using kxdadivor::IUdpCmdBuffer;
using kxdadivor::PacketNumber;
using kxdadivortest::DataStreamBuffer;
using kxdadivortest::FakeUdpCmdBuffer;
using kxdadivortest::ProtectedBuffer;

struct CacheFixture : ::testing::Test
{
  boost::shared_ptr<CReceiveCacheManager> manager = boost::make_shared<CReceiveCacheManager>();

  // Hands the buffer to its cache; returns the ids (local ids of data-stream packets, 1000 +
  // global id of protected ones) delivered now and then from the caches.
  std::vector<uint32_t> Receive(const boost::shared_ptr<FakeUdpCmdBuffer>& buffer, bool inOrder = true)
  {
    std::vector<uint32_t> delivered;
    const auto cache = manager->GetOrCreateCache(buffer);
    if (!cache)
    {
      return delivered;
    }
    // As the connection does: the buffer returned, then whatever became deliverable.
    if (const auto out = cache->DeliverOrCache(buffer, inOrder))
    {
      delivered.push_back(Id(out));
    }
    while (const auto next = manager->GetNextDeliverableCache())
    {
      delivered.push_back(Id(next->DeliverNext()));
    }
    return delivered;
  }

  static uint32_t Id(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
  {
    const auto bytes = buffer->GetStreambuf().data();
    const auto* data = static_cast<const unsigned char*>(bytes.data());
    if (buffer->GetCommandType() == 107)
    {
      return data[9] | (data[10] << 8);
    }
    // A delivered protected command has lost its 9-byte header: its inner type byte is third.
    return 1000 + data[2];
  }
};

using Ids = std::vector<uint32_t>;

TEST_F(CacheFixture, RestoresOrderAndDropsLateCommands)
{
  zeliotest::LogCapture log;
  EXPECT_EQ(Receive(DataStreamBuffer(3, 4)), Ids{4});
  EXPECT_EQ(Receive(DataStreamBuffer(3, 5)), Ids{5});
  EXPECT_EQ(Receive(DataStreamBuffer(3, 7)), Ids{});
  EXPECT_EQ(Receive(DataStreamBuffer(3, 6)), (Ids{6, 7}));
  EXPECT_EQ(Receive(DataStreamBuffer(3, 7)), Ids{});
  EXPECT_TRUE(log.ContainsSubstring(L"PLC - DeliverOrCache: localID=7, lastDelivered=7 globalID=0 CmdType =107"));
  EXPECT_TRUE(log.ContainsSubstring(L"PLC - DeliverOrCache: StreamID 3 Flags 0"));
  // Another stream keeps its own order; a first command that is not in order waits.
  EXPECT_EQ(Receive(DataStreamBuffer(4, 9), false), Ids{});
  EXPECT_EQ(manager->GetCacheCount(), 2u);
}

TEST_F(CacheFixture, ProtectedCommandsBlockDataStreamsUntilDelivered)
{
  EXPECT_EQ(Receive(DataStreamBuffer(1, 1)), Ids{1});
  EXPECT_EQ(Receive(ProtectedBuffer(1)), Ids{1060});
  EXPECT_EQ(Receive(ProtectedBuffer(3, 61)), Ids{});
  EXPECT_EQ(manager->GetTopPriority(), 1);
  EXPECT_EQ(Receive(DataStreamBuffer(1, 2)), Ids{}); // waits behind the protected command
  EXPECT_EQ(Receive(ProtectedBuffer(2, 62)), (Ids{1062, 1061, 2}));
  EXPECT_EQ(manager->GetTopPriority(), 0);
}

TEST_F(CacheFixture, ProtectedHeaderRules)
{
  zeliotest::LogCapture log;
  const std::vector<unsigned char> eight = {0x17, 0x24, 112, 3, 0, 1, 2, 3};
  auto shortOne = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), eight.data(), eight.size());
  const auto cache = manager->GetOrCreateCache(shortOne);
  EXPECT_TRUE(cache->GetBehavior()->GetLocalID(shortOne).IsNone());
  cache->GetBehavior()->ExecuteCCmdSideEffects(shortOne);
  EXPECT_TRUE(log.Contains(L"CSpecificBehaviorProtected::ExecuteCCmdSideEffects(): length is only 8 bytes"));
  EXPECT_EQ(shortOne->GetStreambuf().size(), 8u);
}

TEST_F(CacheFixture, StreamResetDropsWaitingPacketsAndIsDeliveredNext)
{
  zeliotest::LogCapture log;
  EXPECT_EQ(Receive(DataStreamBuffer(2, 1)), Ids{1});
  EXPECT_EQ(Receive(DataStreamBuffer(2, 5)), Ids{});
  EXPECT_EQ(Receive(DataStreamBuffer(2, 8, 1)), Ids{8});
  EXPECT_TRUE(log.Contains(
      L"CSpecificBehaviorDataStream::ExecuteCachedCCmdSideEffects(): Stream 2 Reset, till Packet 8 dropped"));
  EXPECT_EQ(Receive(DataStreamBuffer(2, 9)), Ids{9});
}

TEST_F(CacheFixture, OtherKindsGetNoCacheAndShortStreamHeadersThrow)
{
  zeliotest::LogCapture log;
  EXPECT_FALSE(manager->GetOrCreateCache(kxdadivortest::FramedBuffer(60, {1, 2})));
  EXPECT_TRUE(log.ContainsSubstring(L"CReceiveCacheFactory::CreateSpecificBehavior(): Invalid CCmdType 60 UDP buffer "
                                    L"dump 17243c0200"));
  EXPECT_THROW(manager->GetOrCreateCache(kxdadivortest::FramedBuffer(107, {12, 0})), kxhelper::CCmdDataStreamException);
}

boost::shared_ptr<FakeUdpCmdBuffer> Tolerant(uint32_t id, uint8_t unitFlags)
{
  auto buffer = DataStreamBuffer(5, id);
  buffer->AddFlags(IUdpCmdBuffer::Unnumbered | unitFlags);
  return buffer;
}

TEST_F(CacheFixture, TolerantCachesDeliverWholeUnitsAndTrimIncompleteOnes)
{
  EXPECT_EQ(Receive(Tolerant(3, IUdpCmdBuffer::FirstOfUnit | IUdpCmdBuffer::LastOfUnit)), Ids{3});
  EXPECT_EQ(Receive(Tolerant(10, IUdpCmdBuffer::FirstOfUnit)), Ids{});
  EXPECT_EQ(Receive(Tolerant(12, IUdpCmdBuffer::LastOfUnit)), Ids{});
  EXPECT_EQ(Receive(Tolerant(20, IUdpCmdBuffer::FirstOfUnit)), Ids{});
  EXPECT_EQ(Receive(Tolerant(21, 0)), Ids{});
  EXPECT_EQ(Receive(Tolerant(22, IUdpCmdBuffer::LastOfUnit)), (Ids{20, 21, 22}));

  const auto cache = manager->GetOrCreateCache(Tolerant(1, 0));
  EXPECT_EQ(cache->GetStoredCount(), 5u);
  for (uint32_t id = 100; id < 1120; ++id)
  {
    Receive(Tolerant(id, 0));
  }
  // Over 1,024 entries: the oldest ones, unit 10..12 among them, are trimmed away.
  EXPECT_LE(cache->GetStoredCount(), 1024u);
  EXPECT_FALSE(cache->HasDeliverable());
  EXPECT_EQ(Receive(Tolerant(11, 0)), Ids{});
}

TEST_F(CacheFixture, ACacheIsBoundedInBytes)
{
  zeliotest::LogCapture log;
  std::vector<unsigned char> payload(4 + 1024 * 1024, 0);
  uint32_t kept = 0;
  for (uint32_t id = 2; id < 70; ++id)
  {
    payload[0] = static_cast<unsigned char>(id);
    const auto bytes = kxdadivortest::FramedV1(112, payload);
    auto buffer = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), bytes.data(), bytes.size());
    const auto cache = manager->GetOrCreateCache(buffer);
    cache->DeliverOrCache(buffer, false);
    kept = static_cast<uint32_t>(cache->GetStoredCount());
  }
  EXPECT_EQ(kept, 63u);
  EXPECT_LE(CUDPReceiveCache::GetProcessCachedBytes(), CUDPReceiveCache::MaxCachedBytes);
  EXPECT_TRUE(log.ContainsSubstring(L"cache full at"));
  EXPECT_TRUE(log.ContainsSubstring(L"size of Cache is"));
}

} // namespace ReceiveCacheTests
