#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPool.h"

#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace UdpCmdBufferPoolTests
{

using kxdadivor::UdpCmdBufferPool;
using kxdadivortest::FakeUdpCmdBuffer;

boost::shared_ptr<FakeUdpCmdBuffer> MakeBuffer(uint32_t sizeClass)
{
  const unsigned char data[] = {1, 2, 3};
  return boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), data, sizeof(data), sizeClass);
}

TEST(UdpCmdBufferPool, TakesFromTheSizeClassLastInFirstOut)
{
  EXPECT_EQ(UdpCmdBufferPool::GetSizeClass(1008), 1008u);
  EXPECT_EQ(UdpCmdBufferPool::GetSizeClass(1009), 65535u);
  UdpCmdBufferPool pool;
  EXPECT_FALSE(pool.Take(10));
  auto small1 = MakeBuffer(1008), small2 = MakeBuffer(1008), large = MakeBuffer(65535);
  small1->SetControl(true);
  pool.Return(small1);
  pool.Return(small2);
  pool.Return(large);
  EXPECT_EQ(small1->resets, 1);
  EXPECT_FALSE(small1->IsControl());
  EXPECT_EQ(small1->Size(), 11u);
  EXPECT_EQ(pool.Take(1009), large);
  EXPECT_FALSE(pool.Take(1009));
  EXPECT_EQ(pool.Take(1008), small2);
  EXPECT_EQ(pool.Take(1), small1);
  EXPECT_FALSE(pool.Take(1));
}

TEST(UdpCmdBufferPool, CapIsTestedBeforeAddingAndDroppedBuffersAreStillReset)
{
  UdpCmdBufferPool pool;
  for (int i = 0; i < 1024; ++i)
  {
    pool.Return(MakeBuffer(65535));
  }
  // 1,024 x 65,535 is within the cap: one more is kept.
  pool.Return(MakeBuffer(65535));
  EXPECT_EQ(pool.GetLargeCount(), 1025u);
  auto dropped = MakeBuffer(65535);
  pool.Return(dropped);
  auto droppedSmall = MakeBuffer(1008);
  pool.Return(droppedSmall);
  EXPECT_EQ(pool.GetLargeCount(), 1025u);
  EXPECT_EQ(pool.GetSmallCount(), 0u);
  EXPECT_EQ(dropped->resets, 1);
  EXPECT_EQ(droppedSmall->resets, 1);
}

} // namespace UdpCmdBufferPoolTests
