#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"

#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace UdpSendQueueTests
{

using kxdadivor::IUdpCmdBuffer;
using kxdadivor::SendQueueEntry;
using kxdadivor::UdpSendQueue;
using kxdadivortest::FakeUdpCmdBuffer;

SendQueueEntry Entry(size_t payload, bool control = false, uint8_t flags = 0)
{
  std::vector<unsigned char> data(payload, 0x55);
  auto buffer = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), data.data(), data.size());
  buffer->SetControl(control);
  buffer->AddFlags(flags);
  SendQueueEntry entry;
  entry.buffer = buffer;
  return entry;
}

TEST(UdpSendQueue, LanesOvertakeInTheOrderControlUnnumberedNormal)
{
  UdpSendQueue queue;
  const SendQueueEntry a = Entry(1), b = Entry(2), u = Entry(3, false, IUdpCmdBuffer::Unnumbered),
                       c = Entry(4, true, IUdpCmdBuffer::Unnumbered);
  queue.Push(a);
  queue.Push(b);
  queue.Push(u);
  queue.Push(c);
  EXPECT_EQ(queue.GetCount(), 4u);
  EXPECT_EQ(queue.GetPendingBytes(), 4u * 11 + 1 + 2 + 3 + 4);
  EXPECT_TRUE(queue.HasControlEntries());
  EXPECT_TRUE(queue.HasUnnumberedEntries());
  std::vector<boost::shared_ptr<IUdpCmdBuffer>> order;
  while (!queue.IsEmpty())
  {
    order.push_back(queue.Pop().buffer);
  }
  EXPECT_EQ(order, (std::vector<boost::shared_ptr<IUdpCmdBuffer>>{c.buffer, u.buffer, a.buffer, b.buffer}));
  EXPECT_EQ(queue.GetPendingBytes(), 0u);
}

TEST(UdpSendQueue, MarkersAndBytesInFlight)
{
  UdpSendQueue queue;
  SendQueueEntry marker;
  marker.handlers.push_back([](const boost::system::error_code&) {});
  EXPECT_FALSE(queue.IsLastEntryMarker());
  queue.Push(Entry(5, true));
  queue.Push(Entry(5, false, IUdpCmdBuffer::Unnumbered));
  EXPECT_FALSE(queue.IsLastEntryMarker());
  queue.Push(marker);
  EXPECT_TRUE(queue.IsLastEntryMarker());
  EXPECT_EQ(queue.GetPendingBytes(), 32u);
  queue.AddBytesInFlight(marker);
  EXPECT_EQ(queue.GetBytesInFlight(), 0u);

  const SendQueueEntry sent = queue.Pop();
  queue.AddBytesInFlight(sent);
  queue.Pop();
  const SendQueueEntry popped = queue.Pop();
  EXPECT_FALSE(popped.buffer);
  EXPECT_EQ(popped.handlers.size(), 1u);
  EXPECT_TRUE(queue.IsEmpty());
  // Nothing queued: the bytes in flight still count as pending.
  EXPECT_EQ(queue.GetPendingBytes(), 16u);
  queue.RemoveBytesInFlight(sent);
  EXPECT_EQ(queue.GetPendingBytes(), 0u);
}

TEST(UdpSendQueue, NormalLaneIterationAndParkingKeepOrder)
{
  UdpSendQueue main, parked;
  const SendQueueEntry a = Entry(1), b = Entry(2), c = Entry(3, true);
  main.Push(a);
  main.Push(c);
  main.Push(b);
  std::vector<boost::shared_ptr<IUdpCmdBuffer>> normal;
  for (auto it = main.NormalBegin(); it != main.NormalEnd(); ++it)
  {
    normal.push_back(it->buffer);
  }
  EXPECT_EQ(normal, (std::vector<boost::shared_ptr<IUdpCmdBuffer>>{a.buffer, b.buffer}));
  while (!main.IsEmpty())
  {
    parked.Push(main.Pop());
  }
  EXPECT_TRUE(parked.HasControlEntries());
  EXPECT_EQ(parked.Pop().buffer, c.buffer);
  EXPECT_EQ(parked.Pop().buffer, a.buffer);
  EXPECT_EQ(parked.Pop().buffer, b.buffer);
}

} // namespace UdpSendQueueTests
