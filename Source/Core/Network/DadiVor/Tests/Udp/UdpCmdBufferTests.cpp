#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamBuf.h"
#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamException.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryLegacy.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryPlc.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferHandle.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferLegacy.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlcProtected.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "TestSupport/LogCapture.h"

#include <boost/asio/buffers_iterator.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace UdpCmdBufferTests
{

using namespace kxdadivor;
using Bytes = std::vector<unsigned char>;

// A command whose V1 framing is `framedSize` bytes, payload 0, 1, 2, ...
kxhelper::CCommand Command(uint16_t type, size_t framedSize)
{
  Bytes payload(framedSize - 5);
  std::iota(payload.begin(), payload.end(), 0);
  return kxhelper::CCommand(type, payload.data(), payload.size());
}

// The datagram as the socket sends it: every entry of the gather sequence in order.
Bytes Datagram(IUdpCmdBuffer& buffer)
{
  Bytes bytes;
  for (const auto& piece : buffer.Data())
  {
    const auto* data = static_cast<const unsigned char*>(piece.data());
    bytes.insert(bytes.end(), data, data + piece.size());
  }
  return bytes;
}

Bytes Body(const IUdpCmdBuffer& buffer)
{
  const auto data = buffer.GetStreambuf().data();
  const auto* begin = static_cast<const unsigned char*>(data.data());
  return Bytes(begin, begin + data.size());
}

// What a socket receive does: scatter the datagram over the prepared sequence, then commit its
// length.
void Receive(IUdpCmdBuffer& buffer, const Bytes& datagram)
{
  size_t offset = 0;
  for (const auto& piece : buffer.Prepare(65535))
  {
    const size_t n = std::min(piece.size(), datagram.size() - offset);
    if (n != 0)
      std::memcpy(piece.data(), datagram.data() + offset, n);
    offset += n;
  }
  buffer.Commit(datagram.size());
}

TEST(UdpCmdBuffer, LayoutsPutHeaderWrapperAndBodyWhereTheWireExpectsThem)
{
  const kxhelper::CCommand command = Command(kxhelper::CMD_MEETING_CONTROL, 40);
  // Type 57 travels scrambled: the body is what the command's own V1 writer gives.
  Bytes framed;
  kxhelper::VectorByteSink sink(framed);
  command.WriteV1FramedToStreambuf(sink);
  ASSERT_EQ(framed.size(), 40u);
  ASSERT_EQ(Bytes(framed.begin(), framed.begin() + 5), (Bytes{0x17, 0x24, 57, 35, 0}));

  UdpCmdBufferLegacy legacy(command);
  legacy.SetConnectionTag(0x1234);
  EXPECT_EQ(legacy.GetHeaderSize(), 3u);
  Bytes expected{0x34, 0x12, 0};
  expected.insert(expected.end(), framed.begin(), framed.end());
  EXPECT_EQ(Datagram(legacy), expected);
  EXPECT_EQ(legacy.Size(), 43u);
  EXPECT_TRUE(legacy.GetPacketNumber().IsNone());
  legacy.AddFlags(0x08);
  EXPECT_EQ(legacy.GetFlags(), 0);
  EXPECT_FALSE(legacy.NeedsGlobalId());

  UdpCmdBufferPlc plc(command);
  plc.SetPacketNumber(PacketNumber(0x01020304));
  plc.SetAckNumber(PacketNumber(0x0A0B0C0D));
  plc.SetConnectionTag(0x1234);
  plc.AddFlags(0x08);
  expected = {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0x34, 0x12, 0x0B};
  expected.insert(expected.end(), framed.begin(), framed.end());
  EXPECT_EQ(Datagram(plc), expected);
  EXPECT_EQ(plc.Size(), 51u);
  EXPECT_TRUE(plc.NeedsGlobalId());

  // The 40-byte command in a protected datagram: 60 bytes, wrapper length 44.
  UdpCmdBufferPlcProtected protectedBuffer(command);
  protectedBuffer.SetConnectionTag(0x1234);
  protectedBuffer.SetGlobalId(PacketNumber(0x11223344));
  expected = {0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0x03, 0x17, 0x24, 112, 44, 0, 0x44, 0x33, 0x22, 0x11};
  expected.insert(expected.end(), framed.begin(), framed.end());
  EXPECT_EQ(Datagram(protectedBuffer), expected);
  EXPECT_EQ(protectedBuffer.Size(), 60u);
  EXPECT_EQ(protectedBuffer.GetCommandType(), 112);
  EXPECT_EQ(protectedBuffer.GetKind(), UdpCmdBuffer::KindPlcProtected);
  EXPECT_EQ(Body(protectedBuffer), framed);
}

TEST(UdpCmdBuffer, FlagsStartAsTheCommandsSegmentFlagsAndDecideResending)
{
  kxhelper::CCommand lossy = Command(kxhelper::CMD_DATA_STREAM, 20);
  lossy.SetSegmentFlags(kxhelper::CCommand::SegmentDefault | kxhelper::CCommand::SegmentQueueBit);
  UdpCmdBufferPlc unnumbered(lossy);
  EXPECT_EQ(unnumbered.GetFlags(), 0x07);
  EXPECT_TRUE(unnumbered.IsUnnumbered());
  unnumbered.AddFlags(IUdpCmdBuffer::Numbered);
  EXPECT_FALSE(unnumbered.IsResendable());

  UdpCmdBufferPlc numbered(Command(kxhelper::CMD_DATA_STREAM, 20));
  numbered.AddFlags(IUdpCmdBuffer::Numbered | IUdpCmdBuffer::PairSecond);
  EXPECT_TRUE(numbered.IsResendable());
  EXPECT_TRUE(numbered.FlagBit0() && numbered.FlagBit1() && numbered.FlagBit5());
  EXPECT_FALSE(numbered.FlagBit4());
  numbered.SetControl(true);
  EXPECT_FALSE(numbered.IsResendable());

  // A number set as none stays none (the header holds 0), a real 0 does not.
  numbered.SetPacketNumber(PacketNumber::None());
  EXPECT_TRUE(numbered.GetPacketNumber().IsNone());
  numbered.SetPacketNumber(PacketNumber(0));
  EXPECT_FALSE(numbered.GetPacketNumber().IsNone());
}

TEST(UdpCmdBuffer, ReceiveCommitsOnlyWhatFollowsTheHeader)
{
  struct Case
  {
    UdpCmdBuffer::Kind kind;
    size_t datagram;
    size_t body;
  };
  const Case cases[] = {
      {UdpCmdBuffer::KindLegacy, 2, 0},        {UdpCmdBuffer::KindLegacy, 3, 0},
      {UdpCmdBuffer::KindLegacy, 9, 6},        {UdpCmdBuffer::KindPlc, 10, 0},
      {UdpCmdBuffer::KindPlc, 11, 0},          {UdpCmdBuffer::KindPlc, 12, 1},
      {UdpCmdBuffer::KindPlcProtected, 19, 0}, {UdpCmdBuffer::KindPlcProtected, 20, 0},
      {UdpCmdBuffer::KindPlcProtected, 21, 1},
  };
  for (const Case& c : cases)
  {
    boost::shared_ptr<UdpCmdBuffer> buffer;
    if (c.kind == UdpCmdBuffer::KindLegacy)
      buffer = boost::make_shared<UdpCmdBufferLegacy>();
    else if (c.kind == UdpCmdBuffer::KindPlc)
      buffer = boost::make_shared<UdpCmdBufferPlc>();
    else
      buffer = boost::make_shared<UdpCmdBufferPlcProtected>(Command(kxhelper::CMD_MEETING_CONTROL, 5));
    buffer->Consume(buffer->GetStreambuf().size());
    Bytes datagram(c.datagram);
    std::iota(datagram.begin(), datagram.end(), 1);
    Receive(*buffer, datagram);
    EXPECT_EQ(buffer->GetStreambuf().size(), c.body) << c.kind << " " << c.datagram;
    if (c.body < 5)
    {
      EXPECT_EQ(buffer->GetCommandType(), c.kind == UdpCmdBuffer::KindPlcProtected ? 112 : 0);
    }
  }

  // A received PLC datagram: header fields and body as sent.
  UdpCmdBufferPlc sent(Command(kxhelper::CMD_DATA_STREAM, 30));
  sent.SetPacketNumber(PacketNumber(77));
  sent.SetAckNumber(PacketNumber(66));
  sent.SetConnectionTag(4469);
  UdpCmdBufferPlc received;
  Receive(received, Datagram(sent));
  EXPECT_EQ(received.GetPacketNumber(), PacketNumber(77));
  EXPECT_EQ(received.GetAckNumber(), PacketNumber(66));
  EXPECT_TRUE(received.HasTag(4469));
  EXPECT_FALSE(received.HasTag(4470));
  EXPECT_EQ(received.GetFlags(), 0x03);
  EXPECT_EQ(received.GetCommandType(), kxhelper::CMD_DATA_STREAM);
  EXPECT_EQ(Body(received), Body(sent));
}

TEST(UdpCmdBuffer, ReadsOfShortBodiesAndAreasStopAtTheirLength)
{
  UdpCmdBufferPlc buffer;
  Receive(buffer, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x17, 0x24, 107, 0});
  EXPECT_EQ(buffer.GetStreambuf().size(), 4u);
  EXPECT_EQ(buffer.GetCommandType(), 0);

  PeekStreamBuf stream;
  stream.prepare(8);
  EXPECT_NO_THROW(stream.Peek(8));
  // The stream buffer commits no more than its output sequence holds: all of it.
  stream.commit(std::numeric_limits<size_t>::max());
  EXPECT_NO_THROW(stream.Peek(0));
  try
  {
    stream.Peek(3);
    FAIL() << "no exception";
  }
  catch (const PeekStreamException& exception)
  {
    EXPECT_STREQ(exception.what(), "output sequence too short");
  }

  // A buffer whose receive area is used up peeks nothing and says so.
  UdpCmdBufferLegacy full;
  full.GetPeekStreamBuf().commit(std::numeric_limits<size_t>::max());
  zeliotest::LogCapture log;
  EXPECT_EQ(full.PeekCCmdType(), 0);
  EXPECT_EQ(full.PeekCCmdBuffer(3), nullptr);
  EXPECT_TRUE(log.Contains(L"UdpCmdBuffer::PeekCCmdType(): output sequence too short"));
  EXPECT_TRUE(log.Contains(L"UdpCmdBuffer::PeekCCmdBuffer(): output sequence too short"));

  UdpCmdBufferPlc receive;
  const auto area = receive.Prepare(65535)[1];
  static_cast<unsigned char*>(area.data())[2] = 116;
  EXPECT_EQ(receive.PeekCCmdType(), 116);
  EXPECT_EQ(receive.PeekCCmdBuffer(5), static_cast<const unsigned char*>(area.data()));
}

TEST(UdpCmdBufferFactory, LayoutPoolAndSizeClassFollowTheCommand)
{
  UdpStatistics statistics(30);
  auto plc = boost::make_shared<UdpCmdBufferFactoryPlc>(&statistics);
  auto legacy = boost::make_shared<UdpCmdBufferFactoryLegacy>(&statistics);
  const auto kindOf = [](const boost::shared_ptr<IUdpCmdBuffer>& buffer) {
    return static_cast<UdpCmdBufferHandle&>(*buffer).GetBuffer().GetKind();
  };
  EXPECT_EQ(kindOf(plc->MakeBuffer(Command(kxhelper::CMD_MEETING_CONTROL, 40))), UdpCmdBuffer::KindPlcProtected);
  EXPECT_EQ(kindOf(plc->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 40))), UdpCmdBuffer::KindPlc);
  EXPECT_EQ(kindOf(legacy->MakeBuffer(Command(kxhelper::CMD_MEETING_CONTROL, 40))), UdpCmdBuffer::KindLegacy);
  EXPECT_EQ(kindOf(plc->MakeReceiveBuffer()), UdpCmdBuffer::KindPlc);
  EXPECT_EQ(plc->GetPool(UdpCmdBuffer::KindPlcProtected).GetSmallCount(), 1u);
  EXPECT_EQ(plc->GetPool(UdpCmdBuffer::KindPlc).GetSmallCount(), 1u);
  EXPECT_EQ(plc->GetPool(UdpCmdBuffer::KindPlc).GetLargeCount(), 1u);
  EXPECT_EQ(legacy->GetPool(UdpCmdBuffer::KindLegacy).GetSmallCount(), 1u);

  // A returned 1,008-byte buffer is reused, reset and refilled, for commands up to 1,008 bytes.
  UdpCmdBuffer* pooled = nullptr;
  {
    auto buffer = plc->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 1008));
    pooled = &static_cast<UdpCmdBufferHandle&>(*buffer).GetBuffer();
    EXPECT_EQ(buffer->GetSizeClass(), 1008u);
    buffer->SetControl(true);
    buffer->SetSendHandlers([](const boost::system::error_code&) {}, nullptr);
    buffer->SetPacketNumber(PacketNumber(9));
  }
  const boost::shared_ptr<IUdpCmdBuffer> large = plc->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 1009));
  EXPECT_NE(&static_cast<UdpCmdBufferHandle&>(*large).GetBuffer(), pooled);
  EXPECT_EQ(large->GetSizeClass(), 65535u);
  const boost::shared_ptr<IUdpCmdBuffer> reused = plc->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 7));
  EXPECT_EQ(&static_cast<UdpCmdBufferHandle&>(*reused).GetBuffer(), pooled);
  EXPECT_FALSE(reused->IsControl());
  EXPECT_FALSE(reused->GetSendHandler());
  EXPECT_EQ(reused->GetPacketNumber(), PacketNumber(0));
  EXPECT_EQ(reused->Size(), 11u + 7u);
  EXPECT_EQ(reused->GetFlags(), 0x03);
}

TEST(UdpCmdBufferFactory, CountsOnlyTheBuffersAnEmptyPoolMadeUnderNb)
{
  UdpStatistics statistics(30);
  statistics.SetOwnerId(5);
  zeliotest::LogCapture log;
  auto factory = boost::make_shared<UdpCmdBufferFactoryPlc>(&statistics);
  factory->MakeReceiveBuffer();
  factory->MakeReceiveBuffer();
  factory->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 10));
  statistics.Report();
  EXPECT_TRUE(log.ContainsSubstring(L"nb=2")) << (log.Texts().empty() ? L"" : log.Texts().back());
}

TEST(UdpCmdBufferFactory, HandleKeepsItsFactoryAndReturnsTheBufferWhenReleased)
{
  boost::shared_ptr<IUdpCmdBuffer> handle;
  boost::weak_ptr<UdpCmdBufferFactory> weakFactory;
  {
    auto factory = boost::make_shared<UdpCmdBufferFactoryLegacy>();
    weakFactory = factory;
    handle = factory->MakeBuffer(Command(kxhelper::CMD_DATA_STREAM, 12));
  }
  const boost::shared_ptr<UdpCmdBufferFactory> factory = weakFactory.lock();
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->GetPool(UdpCmdBuffer::KindLegacy).GetSmallCount(), 0u);
  handle.reset();
  EXPECT_EQ(factory->GetPool(UdpCmdBuffer::KindLegacy).GetSmallCount(), 1u);
}

} // namespace UdpCmdBufferTests
