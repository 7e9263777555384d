#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCacheException.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace CUDPSendCacheTests
{

using kxdadivor::CUDPSendCache;
using kxdadivor::PacketNumber;
using kxdadivortest::FakeUdpCmdBuffer;

boost::shared_ptr<FakeUdpCmdBuffer> Datagram(uint32_t number, size_t bytes, std::string* acks = nullptr)
{
  std::vector<unsigned char> data(bytes, static_cast<unsigned char>(number));
  auto buffer = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), data.data(), data.size());
  buffer->SetPacketNumber(PacketNumber(number));
  if (acks)
  {
    buffer->SetSendHandlers({}, [acks, number](const boost::system::error_code& e) {
      *acks += std::to_string(number) + (e ? "!" : "") + ",";
    });
  }
  return buffer;
}

TEST(CUDPSendCache, RemoveUpToRunsAckHandlersAndReportsTheReturnWithinTheLimit)
{
  struct Case
  {
    std::vector<size_t> sizes;
    uint32_t removeUpTo;
    bool within;
  };
  // Limit 100: 150 bytes held, removing 60 brings the cache within it, removing 40 does not; a
  // cache that was never over the limit never sets the flag.
  for (const Case& c : {Case{{40, 20, 90}, 2, true}, Case{{40, 20, 90}, 1, false}, Case{{30, 30, 30}, 3, false}})
  {
    CUDPSendCache cache(100);
    std::string acks;
    size_t removed = 0;
    for (uint32_t n = 1; n <= 3; ++n)
    {
      cache.Add(Datagram(n, c.sizes[n - 1], &acks));
      removed += n <= c.removeUpTo ? c.sizes[n - 1] : 0;
    }
    EXPECT_EQ(cache.RemoveUpTo(PacketNumber(c.removeUpTo)), c.within);
    EXPECT_EQ(cache.BecameWithinLimit(), c.within);
    EXPECT_EQ(cache.GetLastRemovedBytes(), removed);
    EXPECT_EQ(acks, c.removeUpTo == 1 ? "1," : c.removeUpTo == 2 ? "1,2," : "1,2,3,");
  }
}

TEST(CUDPSendCache, GetReplaceFreeBytesAndWrapAroundOrder)
{
  CUDPSendCache cache(100);
  cache.Add(Datagram(0xFFFFFFFF, 40));
  cache.Add(Datagram(0, 30));
  cache.Add(Datagram(0, 60)); // replaces
  EXPECT_EQ(cache.GetCachedBytes(), 100u);
  EXPECT_EQ(cache.GetFreeBytes(), 0u);
  EXPECT_FALSE(cache.IsOverLimit());
  EXPECT_EQ(cache.GetHighestPacketNumber(), PacketNumber(0));
  try
  {
    cache.Get(PacketNumber(5));
    ADD_FAILURE();
  }
  catch (const kxdadivor::CUDPSendCacheException& e)
  {
    EXPECT_EQ(e.GetCode(), 6);
    EXPECT_EQ(e.GetMessage(), L"PLC - packet 5 not available");
  }
  // Before the first entry: nothing removed.
  EXPECT_FALSE(cache.RemoveUpTo(PacketNumber(0xFFFFFFF0)));
  EXPECT_EQ(cache.GetCount(), 2u);
  // 0xFFFFFFFF comes before 0.
  cache.RemoveUpTo(PacketNumber(0xFFFFFFFF));
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(cache.GetFreeBytes(), 40u);
  auto copy = cache.Copy();
  EXPECT_EQ(copy->GetCachedBytes(), 60u);
  EXPECT_EQ(copy->Get(PacketNumber(0)), cache.Get(PacketNumber(0)));
  EXPECT_TRUE(CUDPSendCache(1).GetHighestPacketNumber().IsNone());
}

TEST(CUDPSendCache, FlushCommandsSplitAt32756Bytes)
{
  CUDPSendCache cache(1000000);
  EXPECT_TRUE(cache.BuildFlushCommands().empty());
  cache.Add(Datagram(1, 10000));
  cache.Add(Datagram(2, 10000));
  cache.Add(Datagram(3, 10000));
  cache.Add(Datagram(4, 5000));
  const auto commands = cache.BuildFlushCommands();
  ASSERT_EQ(commands.size(), 2u);
  const auto header = [](const kxhelper::CCommand& c, size_t at) {
    return c.GetData()[at] | (c.GetData()[at + 1] << 8);
  };
  EXPECT_EQ(commands[0].type, 113);
  EXPECT_EQ(header(commands[0], 2), 30012);
  EXPECT_EQ(commands[0].GetData()[4], 3);
  EXPECT_EQ(commands[0].GetData()[8], 0);
  EXPECT_EQ(header(commands[1], 2), 5004);
  EXPECT_EQ(commands[1].GetData()[8], 1);
  EXPECT_EQ(commands[1].GetData()[12], 4);

  CUDPSendCache one(1000);
  one.Add(Datagram(9, 100));
  const auto single = one.BuildFlushCommands();
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].length, 116u);
  EXPECT_EQ(single[0].GetData()[16], 9);

  // A datagram too large for any flush command is left out; the walk goes on.
  CUDPSendCache big(1000000);
  big.Add(Datagram(1, 32753));
  big.Add(Datagram(2, 10));
  const auto rest = big.BuildFlushCommands();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].GetData()[12], 2);
}

TEST(CUDPSendCache, CollectHandlersInPacketOrder)
{
  CUDPSendCache cache(1000);
  std::string acks;
  cache.Add(Datagram(3, 1, &acks));
  cache.Add(Datagram(1, 1));
  cache.Add(Datagram(2, 1, &acks));
  std::list<kxdadivor::CompletionHandler> sends, ackHandlers;
  cache.CollectHandlers(sends, ackHandlers);
  EXPECT_TRUE(sends.empty());
  ASSERT_EQ(ackHandlers.size(), 2u);
  for (auto& handler : ackHandlers)
  {
    handler(boost::asio::error::operation_aborted);
  }
  EXPECT_EQ(acks, "2!,3!,");
}

} // namespace CUDPSendCacheTests
