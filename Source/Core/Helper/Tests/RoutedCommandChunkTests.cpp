// Routed commands cut into chunks of type 60 and put together again per sender: the routing
// header's bytes, chunk sizes, ids and flags, the reassembly's sequence rules and its bounds
// against hostile peers, and the deserializers of binary and framed commands.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScopedBudgetLimit.h"

#include <gmock/gmock.h>

#include <boost/system/error_code.hpp>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace RoutedCommandChunkTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::CCommand;
using kxhelper::RCmdAckMap;
using kxhelper::tRouterCmd;
using kxrcmd::RouterCmd;
using namespace std::chrono_literals;

constexpr uint32_t NoLimit = std::numeric_limits<uint32_t>::max();

Bytes PayloadOf(const CCommand& command)
{
  return Bytes(command.GetData(), command.GetData() + command.GetAllocatedSize());
}

tRouterCmd HeaderOf(const CCommand& chunk)
{
  return tRouterCmd::Read(chunk.GetData());
}

Bytes Pattern(size_t size)
{
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return bytes;
}

// A chunk as a peer might send it: the header, `gap` bytes, the data and `trailing` extra bytes.
CCommand Chunk(uint32_t sender, uint32_t id, uint16_t flags, const Bytes& data, uint16_t gap = 0, size_t trailing = 0)
{
  tRouterCmd header;
  header.CommandType = tRouterCmd::ContentBCommand;
  header.SenderID = sender;
  header.TargetID = 1;
  header.CommandID = id;
  header.lengthOfData = static_cast<uint16_t>(data.size());
  header.offsetToData = gap;
  header.flags = flags;
  Bytes payload(tRouterCmd::Size + gap, 0xEE);
  header.Write(payload.data());
  payload.insert(payload.end(), data.begin(), data.end());
  payload.insert(payload.end(), trailing, 0xDD);
  return CCommand(kxhelper::CMD_ROUTERCMD, payload.data(), payload.size());
}

CCommand RawChunk(const Bytes& payload)
{
  return CCommand(kxhelper::CMD_ROUTERCMD, payload.data(), payload.size());
}

std::string ThrownText(const std::function<void()>& action)
{
  try
  {
    action();
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "(no exception)";
}

// The content of the receiving tests is one framed-command record of an unscrambled type (107),
// so that it reads back as the bytes that were sent. Its 6-byte record header goes in front of
// the first chunk's data.
Bytes Opening(uint32_t total, const Bytes& data)
{
  Bytes bytes = {107,
                 0,
                 static_cast<unsigned char>(total),
                 static_cast<unsigned char>(total >> 8),
                 static_cast<unsigned char>(total >> 16),
                 static_cast<unsigned char>(total >> 24)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes Record(const Bytes& payload)
{
  return Opening(static_cast<uint32_t>(payload.size()), payload);
}

Bytes TakeContent(RouterCmd& router)
{
  std::vector<CCommand> records;
  EXPECT_TRUE(router.DeserializeCCmds(records));
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? Bytes() : PayloadOf(records[0]);
}

// ---------------------------------------------------------------------------------------------
// Sending

TEST(RoutedChunkSend, HeaderBytesOfASingleChunk)
{
  const uint32_t next = RCmdAckMap::ReserveCommandIDs(0);
  const auto chunks = RouterCmd::ChunkPayload(Tuple({0xAA, 0xBB, 0xCC}), 0x11223344, 0x55667788,
                                              tRouterCmd::ContentCCommands, 1s, RCmdAckMap::AckHandler(), NoLimit);
  ASSERT_EQ(chunks.size(), 1u);
  const CCommand& chunk = chunks[0];
  EXPECT_EQ(chunk.type, 60);
  EXPECT_EQ(chunk.length, 27u);
  EXPECT_EQ(chunk.priority, 136u);
  EXPECT_EQ(chunk.segmentFlags, 3);
  const uint32_t id = HeaderOf(chunk).CommandID;
  EXPECT_EQ(id, next);
  const Bytes expected = {0x18,
                          0x00,
                          0x03,
                          0x00,
                          0x88,
                          0x77,
                          0x66,
                          0x55,
                          0x44,
                          0x33,
                          0x22,
                          0x11,
                          static_cast<unsigned char>(id),
                          static_cast<unsigned char>(id >> 8),
                          static_cast<unsigned char>(id >> 16),
                          static_cast<unsigned char>(id >> 24),
                          0x03,
                          0x00,
                          0x00,
                          0x00,
                          0x03,
                          0x00,
                          0x00,
                          0x00,
                          0xAA,
                          0xBB,
                          0xCC};
  EXPECT_EQ(PayloadOf(chunk), expected);
}

TEST(RoutedChunkSend, LargeContentSplitsWithConsecutiveIdsAndFlags)
{
  const Bytes content = Pattern(70000);
  for (const bool withHandler : {false, true})
  {
    RCmdAckMap::AckHandler handler;
    if (withHandler)
      handler = [](kxrcmd::AckResult, uint32_t, const kxhelper::ByteArrayTuple&) {};
    const auto chunks =
        RouterCmd::ChunkPayload(Tuple(content), 9, 8, tRouterCmd::ContentBCommand, 1h, handler, NoLimit);
    ASSERT_EQ(chunks.size(), 3u);
    const std::vector<uint16_t> sizes = {32744, 32744, 4512};
    const std::vector<uint16_t> flags = {1, 0, static_cast<uint16_t>(withHandler ? 14 : 2)};
    const uint32_t first = HeaderOf(chunks[0]).CommandID;
    size_t offset = 0;
    for (size_t i = 0; i < 3; ++i)
    {
      const tRouterCmd header = HeaderOf(chunks[i]);
      EXPECT_EQ(header.CommandID, first + i);
      EXPECT_EQ(header.lengthOfData, sizes[i]);
      EXPECT_EQ(header.flags, flags[i]);
      EXPECT_EQ(header.offsetToData, 0);
      EXPECT_EQ(chunks[i].length, 24u + sizes[i]);
      EXPECT_LE(chunks[i].length, 32768u);
      EXPECT_TRUE(std::equal(content.begin() + offset, content.begin() + offset + sizes[i], chunks[i].GetData() + 24));
      offset += sizes[i];
    }
  }
}

TEST(RoutedChunkSend, ChunkSizeIsClampedTo1024To32744)
{
  struct Case
  {
    uint32_t maxChunkSize;
    size_t contentSize;
    std::vector<uint16_t> chunkSizes;
  };
  const std::vector<Case> cases = {
      {100, 3000, {1024, 1024, 952}}, {0, 1025, {1024, 1}},       {1024, 1024, {1024}},
      {1025, 2050, {1025, 1025}},     {32745, 32745, {32744, 1}}, {NoLimit, 32744, {32744}},
  };
  for (const Case& c : cases)
  {
    const auto chunks =
        RouterCmd::ChunkPayload(Tuple(Pattern(c.contentSize)), 1, 2, 1, 1s, RCmdAckMap::AckHandler(), c.maxChunkSize);
    std::vector<uint16_t> sizes;
    for (const auto& chunk : chunks)
      sizes.push_back(HeaderOf(chunk).lengthOfData);
    EXPECT_EQ(sizes, c.chunkSizes) << c.maxChunkSize << " " << c.contentSize;
    if (chunks.size() == 1)
    {
      EXPECT_EQ(HeaderOf(chunks[0]).flags, 3);
    }
  }
}

// Idle ids for the acknowledgement: with no chunk at all the handler would wait under the id of
// someone else's command.
TEST(RoutedChunkSend, EmptyContentIsOneEmptyChunkThatCarriesTheAcknowledgement)
{
  RCmdAckMap::CancelAll(false);
  std::vector<kxrcmd::AckResult> results;
  const auto chunks = RouterCmd::ChunkPayload(
      kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>()), 4, 5, tRouterCmd::ContentCCommands, 1h,
      [&](kxrcmd::AckResult result, uint32_t, const kxhelper::ByteArrayTuple&) { results.push_back(result); }, NoLimit);
  ASSERT_EQ(chunks.size(), 1u);
  const tRouterCmd header = HeaderOf(chunks[0]);
  EXPECT_EQ(header.flags, 15);
  EXPECT_EQ(header.lengthOfData, 0);
  EXPECT_EQ(chunks[0].length, 24u);

  RCmdAckMap::RemoveAckHandler(header.CommandID, 4, 4, kxrcmd::AckSuccess, Tuple({}));
  EXPECT_EQ(results, std::vector<kxrcmd::AckResult>{kxrcmd::AckSuccess});

  RouterCmd router;
  EXPECT_TRUE(router.AddCCommands(chunks));
  std::vector<CCommand> records;
  EXPECT_TRUE(router.DeserializeCCmds(records));
  EXPECT_TRUE(records.empty());
}

TEST(RoutedChunkSend, CallbackIsRegisteredUnderTheLastChunkAndTarget)
{
  RCmdAckMap::CancelAll(false);
  kxhelper::BCommand command(33);
  command.AddParam(1, Pattern(40000).data(), 40000);
  kxhelper::BCommand answer(34);
  answer.AddParamUInt(2, 77);

  int calls = 0;
  boost::system::error_code error;
  kxhelper::BCommand received;
  const auto chunks = RouterCmd::SerializeBCmd(
      command, 0x0A0B0C0D, 3,
      [&](const boost::system::error_code& e, const kxhelper::BCommand& a) {
        ++calls;
        error = e;
        received = a;
      },
      1h, NoLimit);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(HeaderOf(chunks[0]).CommandType, 1);
  const uint32_t lastId = HeaderOf(chunks[1]).CommandID;
  RCmdAckMap::RemoveAckHandler(lastId - 1, 0x0A0B0C0D, 9, kxrcmd::AckSuccess, answer.Serialize());
  EXPECT_EQ(calls, 0);
  RCmdAckMap::RemoveAckHandler(lastId, 0x0A0B0C0D, 9, kxrcmd::AckSuccess, answer.Serialize());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(error);
  EXPECT_EQ(received, answer);

  // Without a callback nothing waits, and the last chunk asks for nothing.
  const auto plain = RouterCmd::SerializeBCmd(command, 1, 3, kxrcmd::AckCallback(), 1h, NoLimit);
  EXPECT_EQ(HeaderOf(plain.back()).flags, 2);
}

TEST(RoutedChunkSend, ChunksCarryTheSerializedFormAcrossParameterBoundaries)
{
  // Chunk edges fall inside parameter headers and bytes alike.
  kxhelper::BCommand command(12);
  for (uint8_t id = 1; id <= 40; ++id)
    command.AddParam(id, Pattern(id * 97u).data(), id * 97u);
  const Bytes serialized = [&] {
    const kxhelper::ByteArrayTuple tuple = command.Serialize();
    return Bytes(tuple.get<1>().get(), tuple.get<1>().get() + tuple.get<0>());
  }();
  const auto chunks = RouterCmd::SerializeBCmd(command, 1, 2, kxrcmd::AckCallback(), 1h, 1024);
  ASSERT_EQ(chunks.size(), (serialized.size() + 1023) / 1024);
  Bytes joined;
  for (const CCommand& chunk : chunks)
  {
    EXPECT_EQ(chunk.length, 24u + HeaderOf(chunk).lengthOfData);
    joined.insert(joined.end(), chunk.GetData() + 24, chunk.GetData() + chunk.length);
  }
  EXPECT_EQ(joined, serialized);
}

TEST(RoutedChunkSend, CommandTheByteFormCannotDescribeTakesNoIdsAndRegistersNothing)
{
  RCmdAckMap::CancelAll(false);
  kxhelper::BCommand tooMany(1);
  for (int id = 0; id < 256; ++id)
    tooMany.AddParamByte(static_cast<uint8_t>(id), 1);
  const kxhelper::BCommand empty(1);
  const uint32_t before =
      HeaderOf(RouterCmd::SerializeBCmd(empty, 1, 2, kxrcmd::AckCallback(), 1h, NoLimit)[0]).CommandID;
  int calls = 0;
  EXPECT_THROW(
      RouterCmd::SerializeBCmd(
          tooMany, 1, 2, [&](const boost::system::error_code&, const kxhelper::BCommand&) { ++calls; }, 1h, NoLimit),
      kxstd::CException);
  const uint32_t after =
      HeaderOf(RouterCmd::SerializeBCmd(empty, 1, 2, kxrcmd::AckCallback(), 1h, NoLimit)[0]).CommandID;
  EXPECT_EQ(after, before + 1);
  RCmdAckMap::CancelAll(false);
  EXPECT_EQ(calls, 0);
}

TEST(RoutedChunkSend, FramedCommandRecordsAreScrambledAsOnAConnection)
{
  const unsigned char ping[] = {0x01, 0x02};
  const unsigned char stream[] = {0x01, 0x02};
  const std::vector<CCommand> commands = {CCommand(kxhelper::CMD_PING, ping, 2),
                                          CCommand(kxhelper::CMD_DATA_STREAM, stream, 2), CCommand(20)};
  EXPECT_EQ(RouterCmd::MakeCCommandRecords(commands),
            (Bytes{0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x81, // type 16 scrambled
                   0x6B, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, // type 107 as it is
                   0x14, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST(RoutedChunkRoundTrip, BinaryCommandOfManyChunks)
{
  kxhelper::BCommand command(12);
  command.AddParam(3, Pattern(100000).data(), 100000);
  command.AddParamString(4, L"routed");
  const auto chunks = RouterCmd::SerializeBCmd(command, 1, 2, kxrcmd::AckCallback(), 1s, 5000);
  ASSERT_EQ(chunks.size(), 21u);
  RouterCmd router;
  for (size_t i = 0; i + 1 < chunks.size(); ++i)
    EXPECT_FALSE(router.AddCCommand(chunks[i]));
  EXPECT_TRUE(router.AddCCommand(chunks.back()));
  kxhelper::BCommand received;
  ASSERT_TRUE(router.DeserializeBCmd(received));
  EXPECT_EQ(received, command);
  // Taken: nothing waits any more.
  EXPECT_FALSE(router.DeserializeBCmd(received));
}

TEST(RoutedChunkRoundTrip, FramedCommandsOfKindsTwoAndThree)
{
  const Bytes big = Pattern(50000);
  std::vector<CCommand> commands = {CCommand(kxhelper::CMD_MEETING_CONTROL, big.data(), big.size()),
                                    CCommand(kxhelper::CMD_DATA_STREAM, big.data(), 300), CCommand(20)};

  RouterCmd router;
  const auto one = RouterCmd::SerializeCCmds({commands[0]}, 1, 2, RCmdAckMap::AckHandler(), 1s, NoLimit);
  EXPECT_EQ(HeaderOf(one[0]).CommandType, 2);
  ASSERT_TRUE(router.AddCCommands(one));
  CCommand single;
  ASSERT_TRUE(router.DeserializeCCmd(single));
  EXPECT_EQ(single.type, kxhelper::CMD_MEETING_CONTROL);
  EXPECT_EQ(PayloadOf(single), big);

  const auto many = RouterCmd::SerializeCCmds(commands, 1, 2, RCmdAckMap::AckHandler(), 1s, NoLimit);
  EXPECT_EQ(HeaderOf(many[0]).CommandType, 3);
  ASSERT_TRUE(router.AddCCommands(many));
  std::vector<CCommand> received;
  ASSERT_TRUE(router.DeserializeCCmds(received));
  ASSERT_EQ(received.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(received[i].type, commands[i].type);
    EXPECT_EQ(received[i].length, commands[i].length);
    EXPECT_EQ(PayloadOf(received[i]), PayloadOf(commands[i]));
  }
}

// ---------------------------------------------------------------------------------------------
// Receiving: sequence rules

class RoutedChunkReceive : public testing::Test
{
protected:
  zeliotest::LogCapture capture{0};
  RouterCmd router;
};

TEST_F(RoutedChunkReceive, DuplicateIsDroppedAndTheContentStillCompletes)
{
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 100, 1, Opening(4, {1, 2}))));
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 101, 0, {3})));
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 101, 0, {3, 3, 3})));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::AddCCommand(): Received duplicate Command. Discard 3 Bytes."));
  EXPECT_TRUE(router.AddCCommand(Chunk(7, 102, 2, {4})));
  EXPECT_EQ(TakeContent(router), (Bytes{1, 2, 3, 4}));
}

TEST_F(RoutedChunkReceive, GapOrRepeatedFirstIdIsAMissingChunkAndIdlesTheSender)
{
  for (const uint32_t bad : {103u, 100u, 99u, 100u + 0x10000u})
  {
    router.AddCCommand(Chunk(7, 100, 1, {1}));
    router.AddCCommand(Chunk(7, 101, 0, {2}));
    EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(7, bad, 0, {3})); }), "Chunk is missing from big command")
        << bad;
    // Idle again: the rest of the sequence has no first chunk.
    EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(7, 102, 2, {4})); }),
              "First chunk is missing from big command");
  }
  EXPECT_TRUE(
      capture.Contains(L"RouterCmd::AddCCommand(): Discard command (0 Bytes) because first chunk was not received."));
}

TEST_F(RoutedChunkReceive, NewFirstChunkRestartsTheSequence)
{
  router.AddCCommand(Chunk(7, 100, 1, {1, 1}));
  router.AddCCommand(Chunk(7, 101, 0, {1, 1, 1}));
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 500, 1, Opening(4, {5, 6}))));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::AddCCommand(): Received beginning of new stream, but previous was not "
                               L"finished. Discard old data (5 Bytes)."));
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 501, 0, {7})));
  EXPECT_FALSE(router.AddCCommand(Chunk(7, 501, 0, {7}))); // duplicate of the new sequence
  EXPECT_TRUE(router.AddCCommand(Chunk(7, 502, 2, {8})));
  EXPECT_EQ(TakeContent(router), (Bytes{5, 6, 7, 8}));
}

TEST_F(RoutedChunkReceive, SendersInterleaveIndependently)
{
  router.AddCCommand(Chunk(1, 10, 1, Opening(3, {0xA1})));
  router.AddCCommand(Chunk(2, 10, 1, Opening(3, {0xB1})));
  router.AddCCommand(Chunk(1, 11, 0, {0xA2}));
  router.AddCCommand(Chunk(2, 11, 0, {0xB2}));
  ASSERT_TRUE(router.AddCCommand(Chunk(2, 12, 2, {0xB3})));
  EXPECT_EQ(TakeContent(router), (Bytes{0xB1, 0xB2, 0xB3}));
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 12, 2, {0xA3})));
  EXPECT_EQ(TakeContent(router), (Bytes{0xA1, 0xA2, 0xA3}));
}

TEST_F(RoutedChunkReceive, IdsWrapAround)
{
  router.AddCCommand(Chunk(3, 0xFFFFFFFF, 1, Opening(3, {1})));
  router.AddCCommand(Chunk(3, 0, 0, {2}));
  EXPECT_FALSE(router.AddCCommand(Chunk(3, 0, 0, {9}))); // a duplicate across the wrap
  ASSERT_TRUE(router.AddCCommand(Chunk(3, 1, 2, {3})));
  EXPECT_EQ(TakeContent(router), (Bytes{1, 2, 3}));
}

TEST_F(RoutedChunkReceive, ContentArrivingWhileAnotherWaitsLosesBoth)
{
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 5, 3, Record({1}))));
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(2, 9, 3, Record({2}))); }), "Command already finished");
  kxhelper::BCommand command;
  EXPECT_FALSE(router.DeserializeBCmd(command));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::DeserializeBCmd(): command not finished"));

  // The same for the last chunk of a longer content; its sender's next chunk is refused once.
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 6, 3, Record({1}))));
  router.AddCCommand(Chunk(2, 20, 1, {1}));
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(2, 21, 2, {2})); }), "Command already finished");
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(2, 30, 1, Record({3}))); }), "Command already finished");
  router.AddCCommand(Chunk(2, 31, 1, Opening(2, {4})));
  ASSERT_TRUE(router.AddCCommand(Chunk(2, 32, 2, {5})));
  EXPECT_EQ(TakeContent(router), (Bytes{4, 5}));
}

TEST_F(RoutedChunkReceive, DataStartsAfterTheGapAndTrailingBytesAreLogged)
{
  const CCommand chunk = Chunk(1, 5, 3, Record({0x42}), 4, 3);
  EXPECT_EQ(chunk.GetData()[28], 107); // the record starts 28 bytes into the payload
  ASSERT_TRUE(router.AddCCommand(chunk));
  EXPECT_EQ(TakeContent(router), Bytes{0x42});
  EXPECT_TRUE(capture.Contains(L"RouterCmd::AddCCommand(): Data remaining (3 Bytes)"));
}

// ---------------------------------------------------------------------------------------------
// Receiving: malformed chunks and bounds

TEST(RoutedChunkMalformed, HeaderThatDisagreesWithTheBytesThrows)
{
  Bytes valid(24 + 4, 0);
  tRouterCmd header;
  header.flags = 3;
  header.lengthOfData = 4;
  header.Write(valid.data());

  auto with = [&](uint16_t headerLength, uint16_t offsetToData, uint16_t lengthOfData) {
    tRouterCmd h = header;
    h.headerLength = headerLength;
    h.offsetToData = offsetToData;
    h.lengthOfData = lengthOfData;
    Bytes bytes = valid;
    h.Write(bytes.data());
    return bytes;
  };
  struct Case
  {
    Bytes payload;
    std::string error;
  };
  const std::vector<Case> cases = {
      {Bytes(23, 0), "Command too short"},
      {Bytes(), "Command too short"},
      {with(23, 0, 4), "Header too short"},
      {with(0, 0, 4), "Header too short"},
      {with(29, 0, 0), "Not enough data for header"},
      {with(0xFFFF, 0, 0), "Not enough data for header"},
      {with(24, 0, 5), "Not enough data for offsetToData and lengthOfData"},
      {with(24, 1, 4), "Not enough data for offsetToData and lengthOfData"},
      {with(28, 0xFFFF, 0xFFFF), "Not enough data for offsetToData and lengthOfData"},
  };
  for (const Case& c : cases)
  {
    RouterCmd router;
    EXPECT_EQ(ThrownText([&] { router.AddCCommand(RawChunk(c.payload)); }), c.error);
    kxhelper::BCommand command;
    EXPECT_FALSE(router.DeserializeBCmd(command));
  }
  RouterCmd router;
  EXPECT_TRUE(router.AddCCommand(RawChunk(valid)));
}

TEST(RoutedChunkMalformed, LengthFieldBeyondTheHeldBytesIsNotRead)
{
  // A command whose length field promises more than it holds: only the held bytes count.
  CCommand chunk = Chunk(1, 5, 3, {1, 2, 3, 4});
  chunk.length = 1000;
  tRouterCmd header = HeaderOf(chunk);
  header.lengthOfData = 900;
  header.Write(chunk.GetData());
  RouterCmd router;
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(chunk); }), "Not enough data for offsetToData and lengthOfData");

  CCommand empty(kxhelper::CMD_ROUTERCMD, nullptr, 100);
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(empty); }), "Command too short");
}

TEST(RoutedChunkBounds, ContentLongerThanTheCapIsRefusedAndDropped)
{
  RouterCmd router(4096, 8);
  const Bytes kilo(1024, 1);
  router.AddCCommand(Chunk(1, 1, 1, kilo));
  for (uint32_t id = 2; id <= 4; ++id)
    router.AddCCommand(Chunk(1, id, 0, kilo));
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(1, 5, 0, {1})); }), "Command too long");
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(1, 6, 2, {1})); }), "First chunk is missing from big command");

  // Exactly at the cap is fine, for a single chunk as for many.
  router.AddCCommand(Chunk(1, 10, 1, kilo));
  for (uint32_t id = 11; id <= 12; ++id)
    router.AddCCommand(Chunk(1, id, 0, kilo));
  EXPECT_TRUE(router.AddCCommand(Chunk(1, 13, 2, kilo)));
  kxhelper::BCommand ignored;
  router.DeserializeBCmd(ignored);
  RouterCmd small(10, 8);
  EXPECT_EQ(ThrownText([&] { small.AddCCommand(Chunk(1, 1, 3, Bytes(11, 0))); }), "Command too long");
  EXPECT_TRUE(small.AddCCommand(Chunk(1, 1, 3, Bytes(10, 0))));
}

TEST(RoutedChunkBounds, OpenContentsPerRouterAreCapped)
{
  RouterCmd router(RouterCmd::DefaultMaxContentSize, 2);
  router.AddCCommand(Chunk(1, 1, 1, {1}));
  router.AddCCommand(Chunk(2, 1, 1, {1}));
  EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(3, 1, 1, {1})); }), "Too many incomplete commands");
  // A restart of an open content is no new one.
  EXPECT_FALSE(router.AddCCommand(Chunk(2, 50, 1, {1})));
  // Chunks without a first chunk leave nothing behind, however many senders they name.
  for (uint32_t sender = 100; sender < 1100; ++sender)
    EXPECT_THROW(router.AddCCommand(Chunk(sender, 7, 0, {1})), kxstd::CException);
  // Once sender 1 is done, a new sender may start.
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 2, 2, {2})));
  kxhelper::BCommand ignored;
  router.DeserializeBCmd(ignored);
  EXPECT_FALSE(router.AddCCommand(Chunk(3, 1, 1, {1})));
  // Single-chunk contents need no open slot.
  EXPECT_TRUE(router.AddCCommand(Chunk(4, 1, 3, {1})));
}

// Lowers what all reassemblers of the process may hold together, for one test.
class ScopedProcessBudget : public zeliotest::ScopedBudgetLimit
{
public:
  explicit ScopedProcessBudget(uint64_t headroom)
    : ScopedBudgetLimit(RouterCmd::GetProcessBudget(), headroom)
  {
  }
};

TEST(RoutedChunkBounds, ProcessBudgetCoversEveryReassemblerTogether)
{
  // Each content is 2 KiB, far under the 4 KiB content cap of each reassembler; the process may
  // hold 11 KiB, five contents and half of a sixth. Contents go round the reassemblers, one new
  // sender each time.
  struct Case
  {
    const char* name;
    size_t routers;
    size_t contents;
    bool singleChunk; // one complete chunk that waits to be taken, else two chunks in progress
    int firstRefused; // -1: none
  };
  const std::vector<Case> cases = {
      {"one reassembler, senders under the budget", 1, 5, false, -1},
      {"one reassembler, many senders", 1, 7, false, 5},
      {"many reassemblers, one sender each", 7, 7, false, 5},
      {"many reassemblers, two senders each", 4, 8, false, 5},
      {"completed contents waiting to be taken", 7, 7, true, 5},
  };
  const Bytes kilo(1024, 1);
  for (const Case& c : cases)
  {
    const uint64_t before = RouterCmd::GetProcessBudget().GetUsed();
    ScopedProcessBudget budget(11 * 1024);
    std::vector<std::unique_ptr<RouterCmd>> routers;
    for (size_t r = 0; r < c.routers; ++r)
      routers.emplace_back(new RouterCmd(4096, 8));

    for (size_t i = 0; i < c.contents; ++i)
    {
      RouterCmd& router = *routers[i % c.routers];
      const uint32_t sender = static_cast<uint32_t>(100 + i);
      const bool refused = c.firstRefused >= 0 && i >= static_cast<size_t>(c.firstRefused);
      if (c.singleChunk)
      {
        EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(sender, 1, 3, Bytes(2048, 1))); }),
                  refused ? "Command too long" : "(no exception)")
            << c.name << " " << i;
        continue;
      }
      const std::string first = ThrownText([&] { router.AddCCommand(Chunk(sender, 1, 1, kilo)); });
      const std::string second = ThrownText([&] { router.AddCCommand(Chunk(sender, 2, 0, kilo)); });
      EXPECT_EQ(first, "(no exception)") << c.name << " " << i;
      EXPECT_EQ(second, refused ? "Command too long" : "(no exception)") << c.name << " " << i;
      // A refused content is dropped as an over-long one is: its sender starts from nothing.
      if (refused)
      {
        EXPECT_EQ(ThrownText([&] { router.AddCCommand(Chunk(sender, 3, 2, kilo)); }),
                  "First chunk is missing from big command")
            << c.name << " " << i;
      }
    }
    const size_t held = c.firstRefused < 0 ? c.contents : static_cast<size_t>(c.firstRefused);
    EXPECT_EQ(RouterCmd::GetProcessBudget().GetUsed(), before + held * 2048) << c.name;
    routers.clear();
    EXPECT_EQ(RouterCmd::GetProcessBudget().GetUsed(), before) << c.name;
  }
}

TEST(RoutedChunkBounds, BudgetComesBackAsContentsAreTakenOrDropped)
{
  const uint64_t before = RouterCmd::GetProcessBudget().GetUsed();
  ScopedProcessBudget budget(4096);
  const auto used = [before] { return RouterCmd::GetProcessBudget().GetUsed() - before; };
  const Bytes kilo(1024, 1);
  RouterCmd router(RouterCmd::DefaultMaxContentSize, 8);
  RouterCmd other(RouterCmd::DefaultMaxContentSize, 8);

  // Sender 1 holds 3 KiB; sender 2 (another reassembler) cannot hold 2 KiB beside it.
  router.AddCCommand(Chunk(1, 1, 1, Record(Bytes(3 * 1024 - 6, 7))));
  EXPECT_EQ(used(), 3072u);
  other.AddCCommand(Chunk(2, 1, 1, kilo));
  EXPECT_EQ(ThrownText([&] { other.AddCCommand(Chunk(2, 2, 0, kilo)); }), "Command too long");
  EXPECT_EQ(used(), 3072u);

  // Completed, the content still counts until it is taken.
  EXPECT_TRUE(router.AddCCommand(Chunk(1, 2, 2, {})));
  EXPECT_EQ(used(), 3072u);
  EXPECT_EQ(TakeContent(router), Bytes(3 * 1024 - 6, 7));
  EXPECT_EQ(used(), 0u);

  // A restart drops the old data, a missing chunk drops the content.
  other.AddCCommand(Chunk(2, 10, 1, kilo));
  other.AddCCommand(Chunk(2, 11, 0, kilo));
  EXPECT_EQ(used(), 2048u);
  other.AddCCommand(Chunk(2, 20, 1, kilo));
  EXPECT_EQ(used(), 1024u);
  EXPECT_THROW(other.AddCCommand(Chunk(2, 30, 0, kilo)), kxstd::CException);
  EXPECT_EQ(used(), 0u);

  // A content refused by the budget leaves the waiting one in place.
  EXPECT_TRUE(router.AddCCommand(Chunk(3, 1, 3, Bytes(4096, 0))));
  EXPECT_EQ(ThrownText([&] { other.AddCCommand(Chunk(4, 1, 3, {1})); }), "Command too long");
  kxhelper::BCommand ignored;
  router.DeserializeBCmd(ignored);
  EXPECT_EQ(used(), 0u);
  EXPECT_TRUE(other.AddCCommand(Chunk(4, 1, 3, {1})));
}

// ---------------------------------------------------------------------------------------------
// Deserializers

TEST(RoutedChunkDeserialize, MalformedBinaryCommandIsLoggedWithADumpAndDropped)
{
  zeliotest::LogCapture capture(0);
  RouterCmd router;
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 1, 3, {0x05, 0x01, 0x01, 0x09})));
  kxhelper::BCommand command;
  EXPECT_FALSE(router.DeserializeBCmd(command));
  EXPECT_TRUE(capture.ContainsSubstring(L"RouterCmd::DeserializeBCmd(): Threw exception "));
  EXPECT_TRUE(capture.ContainsSubstring(L" size 4"));
  EXPECT_TRUE(capture.ContainsSubstring(L"RouterCmd::DeserializeBCmd():DumpBinaryData 0000  05 01 01 09 "));
  capture.Clear();
  EXPECT_FALSE(router.DeserializeBCmd(command));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::DeserializeBCmd(): command not finished"));

  // No dump for a content above 2048 bytes.
  capture.Clear();
  Bytes big(3000, 0xFF);
  router.AddCCommand(Chunk(1, 2, 1, Bytes(big.begin(), big.begin() + 2000)));
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 3, 2, Bytes(big.begin(), big.begin() + 1000))));
  EXPECT_FALSE(router.DeserializeBCmd(command));
  EXPECT_TRUE(capture.ContainsSubstring(L" size 3000"));
  EXPECT_FALSE(capture.ContainsSubstring(L"DumpBinaryData"));
}

TEST(RoutedChunkDeserialize, RecordsReadUntilOneIsCutShort)
{
  zeliotest::LogCapture capture(0);
  Bytes content = Record({1});
  const Bytes second = Record({2, 2});
  content.insert(content.end(), second.begin(), second.end());
  const Bytes third = Record({3, 3, 3});
  content.insert(content.end(), third.begin(), third.end() - 1);

  RouterCmd router;
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 1, 3, content)));
  std::vector<CCommand> records;
  EXPECT_FALSE(router.DeserializeCCmds(records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(PayloadOf(records[1]), (Bytes{2, 2}));
  EXPECT_FALSE(router.DeserializeCCmds(records));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::DeserializeCCmds(): command not finished"));

  // One record: bytes after it are ignored.
  ASSERT_TRUE(router.AddCCommand(Chunk(1, 2, 3, content)));
  CCommand one;
  ASSERT_TRUE(router.DeserializeCCmd(one));
  EXPECT_EQ(PayloadOf(one), Bytes{1});
  EXPECT_FALSE(router.DeserializeCCmd(one));
  EXPECT_TRUE(capture.Contains(L"RouterCmd::DeserializeCCmd(): command not finished"));
}

TEST(RoutedChunkDeserialize, ReadCCommandStaysInsideTheBuffer)
{
  const Bytes bytes = {0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x81, 0x6B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  CCommand command;
  uint64_t offset = 0;
  ASSERT_TRUE(RouterCmd::ReadCCommand(bytes.data(), offset, bytes.size(), command));
  EXPECT_EQ(offset, 8u);
  EXPECT_EQ(command.type, 16);
  EXPECT_EQ(PayloadOf(command), (Bytes{0x01, 0x02})); // descrambled
  // A length of 4 GiB - 1 with 0 bytes behind it, a short header, an offset past the end.
  EXPECT_FALSE(RouterCmd::ReadCCommand(bytes.data(), offset, bytes.size(), command));
  EXPECT_EQ(offset, 8u);
  offset = 9;
  EXPECT_FALSE(RouterCmd::ReadCCommand(bytes.data(), offset, bytes.size(), command));
  offset = 100;
  EXPECT_FALSE(RouterCmd::ReadCCommand(bytes.data(), offset, bytes.size(), command));
}

} // namespace RoutedCommandChunkTests
