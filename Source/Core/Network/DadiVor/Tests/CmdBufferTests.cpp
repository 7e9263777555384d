#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandBuffer/UdpCmdBufferList.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <cstring>
#include <vector>

namespace CmdBufferTests
{

using Bytes = std::vector<unsigned char>;
using kxdadivor::CmdBufferImpl;
using kxdadivor::UdpCmdBufferList;
using kxdadivortest::FakeUdpCmdBuffer;

Bytes Readable(kxdadivor::ICmdBuffer& buffer)
{
  Bytes bytes;
  for (const boost::asio::const_buffer& entry : buffer.Data())
  {
    const unsigned char* at = static_cast<const unsigned char*>(entry.data());
    bytes.insert(bytes.end(), at, at + entry.size());
  }
  return bytes;
}

Bytes Counting(size_t n)
{
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

TEST(CmdBufferImpl, ConsumeAndCommitStayWithinTheBytes)
{
  const Bytes hundred = Counting(100);
  CmdBufferImpl buffer(hundred.data(), hundred.size());
  EXPECT_EQ(buffer.Size(), 100u);
  EXPECT_EQ(Readable(buffer), hundred);
  const kxdadivor::ConstCmdBufferSequence data = buffer.Data();
  for (size_t i = 1; i < data.size(); ++i)
  {
    EXPECT_EQ(data[i].data(), nullptr);
    EXPECT_EQ(data[i].size(), 0u);
  }
  buffer.Consume(30);
  EXPECT_EQ(Readable(buffer), Bytes(hundred.begin() + 30, hundred.end()));
  buffer.Consume(150);
  EXPECT_EQ(buffer.Size(), 0u);

  const kxdadivor::CmdBufferSequence area = buffer.Prepare(50);
  EXPECT_EQ(area[0].size(), 50u);
  EXPECT_EQ(area[1].size(), 0u);
  std::memset(area[0].data(), 0x7A, 50);
  buffer.Commit(80);
  EXPECT_EQ(Readable(buffer), Bytes(50, 0x7A));
}

TEST(CmdBufferImpl, CapacityGrowsTheStorageOnceAndConsumedSpaceIsReused)
{
  CmdBufferImpl buffer(4096);
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.GetTag(), 0);
  const void* storage = buffer.Prepare(4096)[0].data();
  for (int round = 0; round < 3; ++round)
  {
    const kxdadivor::CmdBufferSequence area = buffer.Prepare(4096);
    EXPECT_EQ(area[0].data(), storage) << round;
    buffer.Commit(4096);
    buffer.Consume(4096);
  }
  buffer.SetTag(0x85);
  EXPECT_EQ(buffer.GetTag(), 0x85);
  EXPECT_EQ(&buffer.GetStreambuf(), &static_cast<const CmdBufferImpl&>(buffer).GetStreambuf());
}

// The sequences are what boost.asio's socket operations take: a gather write of a plain and a
// UDP buffer, read back into the areas Prepare hands out.
TEST(CmdBufferImpl, SequencesCarryBytesOverARealSocket)
{
  boost::asio::io_context io;
  boost::asio::local::stream_protocol::socket sender(io), receiver(io);
  boost::asio::local::connect_pair(sender, receiver);

  const Bytes payload = Counting(3000);
  CmdBufferImpl plain(payload.data(), payload.size());
  FakeUdpCmdBuffer udp({0xD0, 0xD1, 0xD2}, payload.data(), 10);
  EXPECT_EQ(boost::asio::write(sender, plain.Data()), 3000u);
  EXPECT_EQ(boost::asio::write(sender, udp.Data()), 13u);

  CmdBufferImpl received;
  const size_t read = boost::asio::read(receiver, received.Prepare(3013));
  received.Commit(read);
  Bytes expected = payload;
  expected.insert(expected.end(), {0xD0, 0xD1, 0xD2});
  expected.insert(expected.end(), payload.begin(), payload.begin() + 10);
  EXPECT_EQ(Readable(received), expected);
}

boost::shared_ptr<FakeUdpCmdBuffer> Udp(size_t length)
{
  const Bytes bytes(length, 1);
  return boost::make_shared<FakeUdpCmdBuffer>(Bytes(), bytes.data(), bytes.size());
}

TEST(UdpCmdBufferList, AppendAllMovesBuffersAndTotal)
{
  const auto first = Udp(500), second = Udp(1000), third = Udp(2000);
  UdpCmdBufferList target, source;
  target.Append(first);
  source.Append(second);
  source.Append(third);
  EXPECT_EQ(source.TotalBytes(), 3000u);

  target.AppendAll(source);
  EXPECT_EQ(target.TotalBytes(), 3500u);
  EXPECT_EQ(target.GetBuffers(), (UdpCmdBufferList::Buffers{first, second, third}));
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(source.TotalBytes(), 0u);

  // The total is what the buffers held when they were added.
  third->Consume(2000);
  EXPECT_EQ(target.TotalBytes(), 3500u);
  target.Clear();
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_EQ(target.TotalBytes(), 0u);
}

TEST(UdpCmdBufferList, SetHandlersOnLast)
{
  UdpCmdBufferList list;
  int calls = 0;
  const kxdadivor::CompletionHandler handler = [&](const boost::system::error_code&) { ++calls; };
  list.SetHandlersOnLast(handler, handler); // nothing to hand them to

  const auto first = Udp(1), last = Udp(2);
  list.Append(first);
  list.Append(last);
  list.SetHandlersOnLast(handler, {});
  EXPECT_EQ(first->handlerSets, 0);
  EXPECT_EQ(last->handlerSets, 1);
  ASSERT_TRUE(last->sendHandler);
  EXPECT_FALSE(last->sendAckHandler);
  last->sendHandler({});
  EXPECT_EQ(calls, 1);
}

} // namespace CmdBufferTests
