#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace UdpSendQueueTests
{

using kxdadivor::IUdpCmdBuffer;
using kxdadivor::SendQueueItem;
using kxdadivor::UdpSendQueue;
using kxdadivortest::FakeUdpCmdBuffer;

SendQueueItem Entry(size_t payload, bool control = false, uint8_t flags = 0)
{
  std::vector<unsigned char> data(payload, 0x55);
  auto buffer = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), data.data(), data.size());
  buffer->SetControl(control);
  buffer->AddFlags(flags);
  SendQueueItem entry;
  entry.Buffer = buffer;
  return entry;
}

TEST(UdpSendQueue, LanesOvertakeInTheOrderControlUnnumberedNormal)
{
  UdpSendQueue queue;
  const SendQueueItem a = Entry(1), b = Entry(2), u = Entry(3, false, IUdpCmdBuffer::Unnumbered),
                       c = Entry(4, true, IUdpCmdBuffer::Unnumbered);
  queue.Push(a);
  queue.Push(b);
  queue.Push(u);
  queue.Push(c);
  EXPECT_EQ(queue.GetCount(), 4u);
  EXPECT_EQ(queue.GetBytes(), 4u * 11 + 1 + 2 + 3 + 4);
  EXPECT_TRUE(queue.HasControlEntries());
  EXPECT_TRUE(queue.HasUnnumberedEntries());
  std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>> order;
  while (!queue.IsEmpty())
  {
    order.push_back(queue.Pop().Buffer);
  }
  EXPECT_EQ(order, (std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>{c.Buffer, u.Buffer, a.Buffer, b.Buffer}));
  EXPECT_EQ(queue.GetBytes(), 0u);
}

TEST(UdpSendQueue, MarkersAndBytesInFlight)
{
  UdpSendQueue queue;
  SendQueueItem marker;
  marker.Callbacks.push_back([](const boost::system::error_code&) {});
  EXPECT_FALSE(queue.IsLastItemMarker());
  queue.Push(Entry(5, true));
  queue.Push(Entry(5, false, IUdpCmdBuffer::Unnumbered));
  EXPECT_FALSE(queue.IsLastItemMarker());
  queue.Push(marker);
  EXPECT_TRUE(queue.IsLastItemMarker());
  EXPECT_EQ(queue.GetBytes(), 32u);
  queue.AddBytesInFlight(marker);
  EXPECT_EQ(queue.GetBytesInFlight(), 0u);

  const SendQueueItem sent = queue.Pop();
  queue.AddBytesInFlight(sent);
  queue.Pop();
  const SendQueueItem popped = queue.Pop();
  EXPECT_FALSE(popped.Buffer);
  EXPECT_EQ(popped.Callbacks.size(), 1u);
  EXPECT_TRUE(queue.IsEmpty());
  // Nothing queued: the bytes in flight still count as pending.
  EXPECT_EQ(queue.GetBytes(), 16u);
  queue.RemoveBytesInFlight(sent);
  EXPECT_EQ(queue.GetBytes(), 0u);
}

TEST(UdpSendQueue, NormalLaneIterationAndParkingKeepOrder)
{
  UdpSendQueue main, parked;
  const SendQueueItem a = Entry(1), b = Entry(2), c = Entry(3, true);
  main.Push(a);
  main.Push(c);
  main.Push(b);
  std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>> normal;
  for (auto it = main.NormalBegin(); it != main.NormalEnd(); ++it)
  {
    normal.push_back(it->Buffer);
  }
  EXPECT_EQ(normal, (std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>{a.Buffer, b.Buffer}));
  while (!main.IsEmpty())
  {
    parked.Push(main.Pop());
  }
  EXPECT_TRUE(parked.HasControlEntries());
  EXPECT_EQ(parked.Pop().Buffer, c.Buffer);
  EXPECT_EQ(parked.Pop().Buffer, a.Buffer);
  EXPECT_EQ(parked.Pop().Buffer, b.Buffer);
}

// The queue serves as the connection's send-queue interface: an empty queue hands out an empty
// item, and a buffer that is not a UDP one counts as numbered data of its size.
TEST(UdpSendQueue, EmptyPopAndPlainBuffersFollowTheConnectionInterface)
{
  UdpSendQueue queue;
  kxdadivor::ISendQueue& common = queue;
  const SendQueueItem none = common.Pop();
  EXPECT_FALSE(none.Buffer);
  EXPECT_TRUE(none.Callbacks.empty());

  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  SendQueueItem plain;
  plain.Buffer = boost::make_shared<kxdadivor::CmdBufferImpl>(bytes, sizeof(bytes));
  const SendQueueItem control = Entry(1, true);
  common.Push(plain);
  common.Push(control);
  EXPECT_EQ(common.GetBytes(), 5u + 12u);
  EXPECT_EQ(common.Pop().Buffer, control.Buffer);
  EXPECT_EQ(common.Pop().Buffer, plain.Buffer);
  EXPECT_EQ(common.GetBytes(), 0u);
}

} // namespace UdpSendQueueTests
