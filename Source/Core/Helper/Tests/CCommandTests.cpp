#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/CommandPriority.h"
#include "Core/Helper/CCommand/ICCommandAttachment.h"
#include "Core/Helper/CCommand/StreambufByteSink.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <vector>

namespace CCommandTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::CCommand;

Bytes Payload(const CCommand& command)
{
  return command.GetData() ? Bytes(command.GetData(), command.GetData() + command.GetAllocatedSize()) : Bytes();
}

class CountingAttachment : public kxhelper::ICCommandAttachment
{
public:
  explicit CountingAttachment(int value)
    : value(value)
  {
  }
  boost::shared_ptr<kxhelper::ICCommandAttachment> Clone() const override
  {
    ++clones;
    return boost::shared_ptr<kxhelper::ICCommandAttachment>(new CountingAttachment(value));
  }
  int value;
  static int clones;
};
int CountingAttachment::clones = 0;

void ExpectFreshState(const CCommand& command, uint16_t type)
{
  EXPECT_EQ(command.type, type);
  EXPECT_EQ(command.priority, 136u);
  EXPECT_EQ(command.segmentFlags, 3);
  EXPECT_FALSE(command.attachment);
}

TEST(CCommand, ConstructionDefaults)
{
  const CCommand empty;
  ExpectFreshState(empty, 0);
  EXPECT_EQ(empty.length, 0u);
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.streamClass, 0);

  const CCommand typed(57);
  ExpectFreshState(typed, 57);

  const unsigned char bytes[] = {1, 2, 3};
  const CCommand withBytes(16, bytes, 3);
  ExpectFreshState(withBytes, 16);
  EXPECT_EQ(withBytes.length, 3u);
  EXPECT_EQ(Payload(withBytes), Bytes({1, 2, 3}));
  EXPECT_NE(withBytes.GetData(), bytes);
}

TEST(CCommand, SetDataAndAllocateData)
{
  const unsigned char bytes[] = {9, 8};
  CCommand command(16, bytes, 2);
  command.priority = 64;
  command.segmentFlags = 0xF4;
  command.streamClass = 7;
  command.attachment.reset(new CountingAttachment(1));

  command.SetData(20, bytes, 0);
  ExpectFreshState(command, 20);
  EXPECT_EQ(command.length, 0u);
  EXPECT_EQ(command.GetData(), nullptr);
  EXPECT_EQ(command.streamClass, 7);

  command.SetData(21, nullptr, 10);
  EXPECT_EQ(command.length, 10u);
  EXPECT_EQ(command.GetData(), nullptr);
  EXPECT_EQ(command.AllocateData(), 10u);
  EXPECT_NE(command.GetData(), nullptr);
  EXPECT_EQ(command.GetAllocatedSize(), 10u);

  EXPECT_EQ(command.AllocateData(4), 4u);
  EXPECT_EQ(command.length, 4u);
  EXPECT_EQ(command.GetAllocatedSize(), 4u);

  CCommand none(3);
  EXPECT_EQ(none.AllocateData(0), 0u);
  EXPECT_EQ(none.GetData(), nullptr);
}

TEST(CCommand, CopyOwnsPayloadAndClonesAttachment)
{
  const unsigned char bytes[] = {1, 2};
  CCommand original(16, bytes, 2);
  original.priority = 200;
  original.segmentFlags = 0x81;
  original.streamClass = 5;
  original.attachment.reset(new CountingAttachment(42));
  CountingAttachment::clones = 0;

  CCommand copy(original);
  EXPECT_EQ(copy.type, 16);
  EXPECT_EQ(Payload(copy), Bytes({1, 2}));
  EXPECT_NE(copy.GetData(), original.GetData());
  EXPECT_EQ(copy.priority, 200u);
  EXPECT_EQ(copy.segmentFlags, 0x81);
  EXPECT_EQ(copy.streamClass, 5);
  ASSERT_TRUE(copy.attachment);
  EXPECT_NE(copy.attachment, original.attachment);
  EXPECT_EQ(static_cast<CountingAttachment&>(*copy.attachment).value, 42);
  EXPECT_EQ(CountingAttachment::clones, 1);

  CCommand assigned(3);
  assigned = original;
  EXPECT_EQ(Payload(assigned), Bytes({1, 2}));
  EXPECT_EQ(CountingAttachment::clones, 2);
  CCommand& self = assigned;
  assigned = self;
  EXPECT_EQ(Payload(assigned), Bytes({1, 2}));
  EXPECT_EQ(CountingAttachment::clones, 2);

  CCommand plain(7);
  CCommand plainCopy(plain);
  EXPECT_FALSE(plainCopy.attachment);
  EXPECT_EQ(plainCopy.GetData(), nullptr);
}

TEST(CCommand, MoveLeavesSourceAsAfterSetDataOfNothing)
{
  const unsigned char bytes[] = {1, 2};
  CCommand source(16, bytes, 2);
  source.priority = 72;
  source.segmentFlags = 0;
  source.streamClass = 9;
  source.attachment.reset(new CountingAttachment(1));
  const unsigned char* payload = source.GetData();

  CCommand moved(std::move(source));
  EXPECT_EQ(moved.type, 16);
  EXPECT_EQ(moved.GetData(), payload);
  EXPECT_EQ(moved.priority, 72u);
  EXPECT_EQ(moved.segmentFlags, 0);
  EXPECT_EQ(moved.streamClass, 9);
  EXPECT_TRUE(moved.attachment);
  ExpectFreshState(source, 0);
  EXPECT_EQ(source.length, 0u);
  EXPECT_EQ(source.GetData(), nullptr);

  CCommand target(5);
  target = std::move(moved);
  EXPECT_EQ(target.GetData(), payload);
  EXPECT_EQ(target.type, 16);
  ExpectFreshState(moved, 0);
  EXPECT_EQ(moved.GetData(), nullptr);
}

TEST(CCommand, SegmentFlagsMapToV2Flags)
{
  struct Case
  {
    uint8_t segment;
    uint32_t v2;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 0x08}, {2, 0x10}, {3, 0x18}, {4, 0x04}, {7, 0x1C}, {0xF8, 0}})
  {
    CCommand command;
    command.SetSegmentFlags(c.segment);
    EXPECT_EQ(command.GetV2SegmentFlags(), c.v2) << int(c.segment);
    EXPECT_EQ(command.IsQueueBitSet(), (c.segment & 4) != 0);
  }

  CCommand command;
  command.SetSegmentFlags(0xF4);
  command.SetSegmentFlagsFromV2(0x18);
  EXPECT_EQ(command.GetSegmentFlags(), 0xF3);
  command.SetSegmentFlagsFromV2(0x04 | 0x01 | 0x02 | 0xFFFFFFE0); // bits outside 2 to 4 are ignored
  EXPECT_EQ(command.GetSegmentFlags(), 0xF4);
}

TEST(CCommand, SizesAndProtectedBuffer)
{
  CCommand command(57, nullptr, 100);
  EXPECT_EQ(command.GetV1FramedSize(), 105u);
  EXPECT_TRUE(command.UsesProtectedUdpBuffer());
  command.type = 117;
  EXPECT_TRUE(command.UsesProtectedUdpBuffer());
  command.type = 112;
  EXPECT_FALSE(command.UsesProtectedUdpBuffer());
}

TEST(CCommand, PriorityNames)
{
  struct Case
  {
    uint32_t priority;
    const wchar_t* name;
    bool deflate;
  };
  const std::vector<Case> cases = {
      {0, L"GWP_Undef", false},
      {64, L"GWP_BelowNormalRaw", false},
      {72, L"GWP_BelowNormalDeflate", true},
      {128, L"GWP_StandardRaw", false},
      {136, L"GWP_StandardDeflate", true},
      {192, L"GWP_AboveNormalRaw", false},
      {200, L"GWP_AboveNormalDeflate", true},
      {8, L"NOOOOOO", true},
      {1, L"NOOOOOO", false},
      {0x10000 + 136, L"NOOOOOO", true},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(kxhelper::GetPriorityName(c.priority), c.name) << c.priority;
    EXPECT_EQ(kxhelper::IsDeflatePriority(c.priority), c.deflate) << c.priority;
  }
}

TEST(CCommand, LogCommandNamesTypeAndPriority)
{
  zeliotest::LogCapture capture(100);
  const unsigned char bytes[] = {1, 2};
  CCommand(16, bytes, 2).LogCommand();
  CCommand(20, nullptr, 0).LogCommand();
  EXPECT_THAT(capture.Texts(), testing::ElementsAre(L"CCMD: 16 (CMD_PING), size = 2 prio = GWP_StandardDeflate",
                                                    L"CCMD: 20 (20), size = 0 prio = GWP_StandardDeflate"));
}

// ---- Writing framed commands --------------------------------------------------------------

class RecordingSink : public kxhelper::IByteSink
{
public:
  void Append(const unsigned char* bytes, size_t count) override { data.insert(data.end(), bytes, bytes + count); }
  void Reserve(size_t count) override { reserved.push_back(count); }
  Bytes data;
  std::vector<size_t> reserved;
};

TEST(StreamHeader, V1FramedCommandScramblesThePayload)
{
  const unsigned char bytes[] = {0x01, 0x02};
  const CCommand command(16, bytes, 2);
  Bytes out;
  kxhelper::VectorByteSink sink(out);
  command.WriteV1FramedToStreambuf(sink);
  EXPECT_EQ(out, Bytes({0x17, 0x24, 0x10, 0x02, 0x00, 0x00, 0x81}));
  EXPECT_EQ(Payload(command), Bytes({0x01, 0x02})); // the command itself is untouched
}

TEST(StreamHeader, V2HeaderFollowedByScrambledPayload)
{
  const unsigned char bytes[] = {0x01, 0x02};
  const CCommand command(16, bytes, 2);
  Bytes out;
  kxhelper::VectorByteSink sink(out);
  CCommand::PushHeaderInStreambufV2(sink, command.type, static_cast<uint32_t>(command.length), 5, 9, 3);
  command.WritePayloadToStreambuf(sink);
  EXPECT_EQ(out, Bytes({0x11, 0x30, 0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09,
                        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x81}));

  Bytes wide;
  kxhelper::VectorByteSink wideSink(wide);
  CCommand::PushHeaderInStreambufV2(wideSink, 0x1234, 0x00ABCDEF, 0xFFFFFFFF, 0x01020304, 0x1F);
  EXPECT_EQ(wide, Bytes({0x11, 0x30, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                         0x04, 0x03, 0x02, 0x01, 0x1F, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00}));
}

TEST(StreamHeader, UnscrambledTypesAndEmptyPayloads)
{
  const unsigned char bytes[] = {0x01, 0x02, 0x03};
  Bytes out;
  kxhelper::VectorByteSink sink(out);
  CCommand(107, bytes, 3).WriteV1FramedToStreambuf(sink);
  EXPECT_EQ(out, Bytes({0x17, 0x24, 107, 0x03, 0x00, 0x01, 0x02, 0x03}));

  out.clear();
  CCommand(16).WriteV1FramedToStreambuf(sink);
  EXPECT_EQ(out, Bytes({0x17, 0x24, 0x10, 0x00, 0x00}));

  // The V1 writer keeps only the low bits; the callers keep to the limits.
  out.clear();
  CCommand::PushHeaderInStreambufV1(sink, 0x1FF, 0x18000);
  EXPECT_EQ(out, Bytes({0x17, 0x24, 0xFF, 0x00, 0x80}));
}

TEST(StreamHeader, SendBufferIsReservedBeforeWriting)
{
  const unsigned char bytes[] = {0x01, 0x02};
  RecordingSink sink;
  CCommand(16, bytes, 2).WriteV1FramedToSendBuffer(sink);
  EXPECT_EQ(sink.reserved, std::vector<size_t>({7}));
  EXPECT_EQ(sink.data, Bytes({0x17, 0x24, 0x10, 0x02, 0x00, 0x00, 0x81}));
}

TEST(StreamHeader, AppendPayloadScramblesOnlyTheAppendedBytes)
{
  const unsigned char bytes[] = {0x01, 0x02};
  Bytes out = {0xAA, 0x01};
  CCommand(16, bytes, 2).AppendPayload(out);
  EXPECT_EQ(out, Bytes({0xAA, 0x01, 0x00, 0x81}));
  CCommand(107, bytes, 2).AppendPayload(out);
  EXPECT_EQ(out, Bytes({0xAA, 0x01, 0x00, 0x81, 0x01, 0x02}));
  CCommand(16).AppendPayload(out);
  EXPECT_EQ(out.size(), 6u);
}

TEST(StreamHeader, MissingPayloadBytesGoOutAsZeros)
{
  // A length without bytes must not leave the header announcing bytes that never follow.
  CCommand command(107, nullptr, 3);
  Bytes out;
  kxhelper::VectorByteSink sink(out);
  command.WriteV1FramedToStreambuf(sink);
  EXPECT_EQ(out, Bytes({0x17, 0x24, 107, 0x03, 0x00, 0x00, 0x00, 0x00}));

  const unsigned char bytes[] = {0xFF};
  CCommand grown(16, bytes, 1);
  grown.length = 2;
  Bytes appended;
  grown.AppendPayload(appended);
  Bytes expected = {0xFF, 0x00};
  kxhelper::BitScramble(expected.data(), expected.size());
  EXPECT_EQ(appended, expected);
}

TEST(StreamHeader, HeaderForTypeZeroIsLoggedAndWritten)
{
  zeliotest::LogCapture capture;
  Bytes out;
  kxhelper::VectorByteSink sink(out);
  CCommand::PushHeaderInStreambufV1(sink, 0, 12);
  CCommand::PushHeaderInStreambufV1(sink, 0x100, 13); // the type byte on the wire is 0 as well
  CCommand::PushHeaderInStreambufV1(sink, 1, 14);
  CCommand::PushHeaderInStreambufV2(sink, 0, 1, 2, 3, 4);
  CCommand::PushHeaderInStreambufV2(sink, 0x100, 1, 2, 3, 4);
  EXPECT_EQ(out.size(), 3 * 5 + 2 * 24u);
  EXPECT_THAT(capture.Texts(),
              testing::ElementsAre(L"CCommand::PushHeaderInStreambufV1: command type is 0. ulLength=12",
                                   L"CCommand::PushHeaderInStreambufV1: command type is 0. ulLength=13",
                                   L"CCommand::PushHeaderInStreambufV2: command type is 0. length=1 commandNumber=2 "
                                   L"ackNumber=3 flags=4"));
}

TEST(StreamHeader, StreambufSinkAppends)
{
  boost::asio::streambuf buffer;
  kxhelper::StreambufByteSink sink(buffer);
  const unsigned char bytes[] = {0x01, 0x02};
  CCommand(16, bytes, 2).WriteV1FramedToStreambuf(sink);
  const auto data = buffer.data();
  const unsigned char* begin = static_cast<const unsigned char*>(data.data());
  EXPECT_EQ(Bytes(begin, begin + data.size()), Bytes({0x17, 0x24, 0x10, 0x02, 0x00, 0x00, 0x81}));
}

} // namespace CCommandTests
