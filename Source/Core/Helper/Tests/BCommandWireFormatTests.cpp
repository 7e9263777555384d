// The byte form of a binary command: the serializers, the strict and the incremental parser,
// their error texts and log lines, and the refusals of what the form cannot describe.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace BCommandWireFormatTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;

Bytes Serialized(const BCommand& command)
{
  return ToBytes(command.Serialize());
}

std::string ParseError(const Bytes& bytes)
{
  BCommand command;
  try
  {
    command.Deserialize(bytes.data(), bytes.size());
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "";
}

// A command of every kind of slot: owned, borrowed, empty.
BCommand MixedCommand(const unsigned char* borrowed, size_t borrowedLength)
{
  BCommand command(0x21);
  command.SetCommandClass(7);
  command.AddParamUTF8(9, "nine");
  command.AddParamNoCopy(1, borrowed, borrowedLength);
  command.AddParamEmpty(5);
  command.AddParamUInt(200, 0xA1B2C3D4);
  return command;
}

TEST(BCommandSerialize, WorkedExamples)
{
  struct Case
  {
    const char* name;
    BCommand command;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"no parameters", BCommand(5), {0x05, 0x00}});
  {
    BCommand command(8);
    command.SetCommandClass(16);
    cases.push_back({"class parameter", command, {0x08, 0x01, 0xFE, 0x01, 0x00, 0x00, 0x00, 0x10}});
  }
  {
    BCommand command(7);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    command.AddParam(3, bytes, 4);
    cases.push_back({"four bytes", command, {0x07, 0x01, 0x03, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}});
  }
  {
    BCommand command(7);
    command.AddParamEmpty(3);
    cases.push_back({"zero length", command, {0x07, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00}});
  }
  {
    BCommand command(7);
    command.AddParamByte(9, 0x99);
    command.AddParamByte(1, 0x11);
    command.AddParamByte(5, 0x55);
    cases.push_back({"ascending ids", command, {0x07, 0x03, 0x01, 0x01, 0,    0,    0, 0x11, 0x05, 0x01,
                                                0,    0,    0,    0x55, 0x09, 0x01, 0, 0,    0,    0x99}});
  }
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(testCase.command.GetSerializedSize(), testCase.bytes.size());
    EXPECT_EQ(Serialized(testCase.command), testCase.bytes);

    BCommand strict;
    strict.Deserialize(testCase.bytes.data(), testCase.bytes.size());
    EXPECT_EQ(strict, testCase.command);
    BCommand incremental;
    EXPECT_EQ(incremental.DeserializeIncremental(testCase.bytes.data(), testCase.bytes.size()), testCase.bytes.size());
    EXPECT_EQ(incremental, testCase.command);
  }
}

TEST(BCommandSerialize, ZeroLengthParamParsesBackAsPresent)
{
  const Bytes bytes = {0x07, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00};
  BCommand command;
  command.Deserialize(bytes.data(), bytes.size());
  EXPECT_TRUE(command.HasParam(3));
  EXPECT_EQ(command.GetParam(3).get<0>(), 0u);
  EXPECT_FALSE(command.GetParam(3).get<1>());
}

TEST(BCommandSerialize, BorrowedBytesAreWrittenFromTheCallersMemory)
{
  const unsigned char borrowed[3] = {0xB1, 0xB2, 0xB3};
  const Bytes bytes = Serialized(MixedCommand(borrowed, 3));
  const Bytes expected = {0x21, 0x05, 0x01, 0x03, 0,    0,    0,    0xB1, 0xB2, 0xB3, 0x05, 0,    0,
                          0,    0,    0x09, 0x04, 0,    0,    0,    'n',  'i',  'n',  'e',  0xC8, 0x04,
                          0,    0,    0,    0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0x01, 0,    0,    0,    0x07};
  EXPECT_EQ(bytes, expected);
}

TEST(BCommandSerializeRange, WorkedExample)
{
  BCommand command(7);
  command.AddParamByte(2, 0xAA);
  ASSERT_EQ(Serialized(command), (Bytes{0x07, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0xAA}));
  unsigned char out[2] = {0xEE, 0xEE};
  command.SerializeRange(out, 3, 2);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x01, 0x00}));
}

// Every window of the form, including ones that start inside a length field or data and ones
// that run past the end, matches the same slice of Serialize and writes nothing beyond it.
TEST(BCommandSerializeRange, EveryWindowMatchesSerialize)
{
  const unsigned char borrowed[3] = {0xB1, 0xB2, 0xB3};
  const BCommand command = MixedCommand(borrowed, 3);
  const Bytes whole = Serialized(command);
  for (size_t offset = 0; offset <= whole.size() + 1; ++offset)
  {
    for (size_t count = 0; count <= whole.size() + 1; ++count)
    {
      Bytes out(count + 1, 0xEE);
      command.SerializeRange(out.data(), offset, count);
      const size_t written = offset >= whole.size() ? 0 : std::min(count, whole.size() - offset);
      for (size_t i = 0; i < written; ++i)
        ASSERT_EQ(out[i], whole[offset + i]) << "offset " << offset << " count " << count << " at " << i;
      for (size_t i = written; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE) << "offset " << offset << " count " << count << " at " << i;
    }
  }
}

struct RecordingSink
{
  struct Call
  {
    const unsigned char* pointer;
    Bytes bytes;
    bool flag;
  };
  std::vector<Call> calls;
  int completions = 0;

  void Write(const unsigned char* bytes, uint64_t count, bool flag)
  {
    calls.push_back({bytes, Bytes(bytes, bytes + count), flag});
  }
  std::string Complete()
  {
    ++completions;
    return "done";
  }
};

TEST(BCommandSerializeTo, WritesPiecesInOrderThenCompletes)
{
  const unsigned char borrowed[3] = {0xB1, 0xB2, 0xB3};
  const BCommand command = MixedCommand(borrowed, 3);
  RecordingSink sink;
  EXPECT_EQ(command.SerializeTo(sink), "done");
  EXPECT_EQ(sink.completions, 1);

  std::vector<Bytes> pieces;
  Bytes joined;
  for (const auto& call : sink.calls)
  {
    EXPECT_FALSE(call.flag);
    pieces.push_back(call.bytes);
    joined.insert(joined.end(), call.bytes.begin(), call.bytes.end());
  }
  EXPECT_EQ(joined, Serialized(command));
  // type, count, then id + length + data per parameter; the empty parameter 5 has no data call.
  EXPECT_EQ(pieces, (std::vector<Bytes>{{0x21},
                                        {0x05},
                                        {0x01},
                                        {3, 0, 0, 0},
                                        {0xB1, 0xB2, 0xB3},
                                        {0x05},
                                        {0, 0, 0, 0},
                                        {0x09},
                                        {4, 0, 0, 0},
                                        {'n', 'i', 'n', 'e'},
                                        {0xC8},
                                        {4, 0, 0, 0},
                                        {0xD4, 0xC3, 0xB2, 0xA1},
                                        {0xFE},
                                        {1, 0, 0, 0},
                                        {0x07}}));
  EXPECT_EQ(sink.calls[4].pointer, borrowed);
}

TEST(BCommandDeserialize, MalformedInputTable)
{
  struct Case
  {
    const char* name;
    Bytes bytes;
    const char* error;
    size_t paramsKept;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "not enough data commandtype", 0},
      {"one byte", {0x07}, "not enough data paramcount", 0},
      {"id missing", {0x07, 0x01}, "not enough data paramtype", 0},
      {"second id missing", {0x07, 0x02, 0x01, 0, 0, 0, 0}, "not enough data paramtype", 1},
      {"length cut", {0x07, 0x01, 0x03, 0x00, 0x00, 0x00}, "not enough data paramLen", 0},
      {"length absent", {0x07, 0x01, 0x03}, "not enough data paramLen", 0},
      {"data short", {0x07, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0xAA}, "not enough data paramptr", 0},
      {"huge length", {0x07, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA}, "not enough data paramptr", 0},
      {"repeated id",
       {0x07, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
       "more than one parameter of the same type",
       1},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    // An exact-size heap copy, so that the sanitizer sees any read past the end.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[testCase.bytes.size() + 1]);
    if (!testCase.bytes.empty())
      std::memcpy(exact.get(), testCase.bytes.data(), testCase.bytes.size());
    const unsigned char* input = testCase.bytes.empty() ? nullptr : exact.get();

    BCommand strict(99);
    strict.AddParamByte(100, 1);
    try
    {
      strict.Deserialize(input, testCase.bytes.size());
      ADD_FAILURE() << "no exception";
    }
    catch (const kxstd::CException& e)
    {
      EXPECT_STREQ(e.what(), testCase.error);
    }
    EXPECT_EQ(strict.GetCommandType(), testCase.bytes.empty() ? 0 : 0x07);
    EXPECT_EQ(strict.GetParamCount(), testCase.paramsKept);

    BCommand incremental(99);
    incremental.AddParamByte(100, 1);
    EXPECT_EQ(incremental.DeserializeIncremental(input, testCase.bytes.size()), 0u);
    EXPECT_EQ(incremental.GetParamCount(), testCase.paramsKept);
    EXPECT_EQ(incremental.TryDeserialize(Tuple(testCase.bytes)), testCase.bytes.empty());
  }
}

// Any proper prefix of a valid form is incomplete to both parsers.
TEST(BCommandDeserialize, EveryPrefixIsIncomplete)
{
  const unsigned char borrowed[3] = {0xB1, 0xB2, 0xB3};
  const Bytes whole = Serialized(MixedCommand(borrowed, 3));
  for (size_t length = 0; length < whole.size(); ++length)
  {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[length + 1]);
    if (length)
      std::memcpy(exact.get(), whole.data(), length);
    BCommand command;
    EXPECT_EQ(command.DeserializeIncremental(exact.get(), length), 0u) << length;
    EXPECT_FALSE(ParseError(Bytes(whole.begin(), whole.begin() + length)).empty()) << length;
  }
}

TEST(BCommandDeserialize, ParamsInAnyWireOrderComeOutAscending)
{
  const Bytes bytes = {0x07, 0x02, 0x09, 0x01, 0, 0, 0, 0x99, 0x01, 0x01, 0, 0, 0, 0x11};
  BCommand command;
  command.Deserialize(bytes.data(), bytes.size());
  EXPECT_EQ(command.GetParams().front().first, 1);
  EXPECT_EQ(Serialized(command), (Bytes{0x07, 0x02, 0x01, 0x01, 0, 0, 0, 0x11, 0x09, 0x01, 0, 0, 0, 0x99}));
}

TEST(BCommandDeserialize, ResetsParamsButKeepsRoutingAndAttached)
{
  BCommand command(9, kxhelper::ParticipantIdentifier(3u, 4));
  command.AddParamByte(50, 5);
  command.SetAttachedCommand(BCommand(1));
  const Bytes bytes = {0x05, 0x00};
  command.Deserialize(bytes.data(), bytes.size());
  EXPECT_EQ(command.GetCommandType(), 5);
  EXPECT_EQ(command.GetParamCount(), 0u);
  EXPECT_EQ(command.GetTargetSelector(), 1u);
  EXPECT_EQ(command.GetParticipantIdentifier(), kxhelper::ParticipantIdentifier(3u, 4));
  EXPECT_TRUE(command.GetAttachedCommand());
}

TEST(BCommandDeserialize, ParsedParamsOutliveTheInput)
{
  BCommand source(3);
  source.AddParamUTF8(1, "first");
  source.AddParamUTF8(2, "second");
  const kxhelper::ByteArrayTuple bytes = source.Serialize();
  BCommand strict;
  BCommand incremental;
  {
    kxhelper::ByteArrayTuple input = kxhelper::CopyByteArrayTuple(bytes);
    strict.DeserializeFromByteArray(input);
    ASSERT_TRUE(incremental.TryDeserialize(input));
    std::memset(input.get<1>().get(), 0xEE, input.get<0>());
  } // the input buffer is released here
  EXPECT_EQ(strict.GetParamUTF8(2).second, "second");
  EXPECT_EQ(incremental.GetParamUTF8(1).second, "first");
  EXPECT_EQ(strict, source);
  EXPECT_EQ(Serialized(incremental), ToBytes(bytes));
}

TEST(BCommandDeserialize, TrailingBytesAreLoggedNotRejected)
{
  const Bytes valid = {0x07, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 0xAA};
  struct Case
  {
    const char* name;
    Bytes trailing;
    std::vector<std::wstring> lines;
  };
  const std::wstring sixteenZeros(16, L'\0');
  const std::vector<Case> cases = {
      {"15 zero bytes", Bytes(15, 0), {}},
      {"16 zero bytes", Bytes(16, 0), {L"BCommand::Deserialize: Too many bytes left 16 Dump: " + sixteenZeros}},
      {"one non-zero byte", {0x01}, {L"BCommand::Deserialize: Not all bytes left are NULL. Dump: \x01"}},
      {"non-zero after 16 zeros",
       [] {
         Bytes b(16, 0);
         b.push_back(0x41);
         return b;
       }(),
       {L"BCommand::Deserialize: Too many bytes left 17 Dump: " + sixteenZeros + L"A"}},
      {"16 bytes starting non-zero",
       [] {
         Bytes b(16, 0);
         b[0] = 0xFF;
         return b;
       }(),
       {L"BCommand::Deserialize: Not all bytes left are NULL. Dump: \xFF" + std::wstring(15, L'\0'),
        L"BCommand::Deserialize: Too many bytes left 16 Dump: \xFF" + std::wstring(15, L'\0')}},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    zeliotest::LogCapture capture;
    Bytes input = valid;
    input.insert(input.end(), testCase.trailing.begin(), testCase.trailing.end());
    BCommand command;
    command.Deserialize(input.data(), input.size());
    EXPECT_EQ(command.GetParamByte(3).second, 0xAA);
    EXPECT_EQ(capture.Texts(), testCase.lines);

    // The incremental parser ignores what follows and logs nothing.
    capture.Clear();
    BCommand incremental;
    EXPECT_EQ(incremental.DeserializeIncremental(input.data(), input.size()), valid.size());
    EXPECT_FALSE(incremental.TryDeserialize(Tuple(input)));
    EXPECT_TRUE(capture.Texts().empty());
  }
}

TEST(BCommandDeserialize, IncrementalCutsOneCommandOffTheFront)
{
  const Bytes nine = {0x07, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB};
  Bytes stream = nine;
  stream.insert(stream.end(), {0x05, 0x00, 0x33});
  BCommand command;
  EXPECT_EQ(command.DeserializeIncremental(stream.data(), stream.size()), 9u);
  EXPECT_EQ(ToBytes(command.GetParam(3)), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(command.DeserializeIncremental(nine.data(), 8), 0u);
  const Bytes noParams = {0x05, 0x00, 0x01};
  EXPECT_EQ(command.DeserializeIncremental(noParams.data(), noParams.size()), 2u);
}

TEST(BCommandDeserialize, TryDeserializeNeedsTheWholeTuple)
{
  BCommand command(5);
  command.AddParamByte(1, 1);
  EXPECT_TRUE(command.TryDeserialize(kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>())));
  EXPECT_FALSE(command.DeserializeExact(kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>())));
  EXPECT_EQ(command.GetCommandType(), 0);
  EXPECT_EQ(command.GetParamCount(), 0u);

  Bytes bytes = {0x05, 0x01, 0x01, 0x01, 0, 0, 0, 0x01};
  EXPECT_TRUE(command.TryDeserialize(Tuple(bytes)));
  EXPECT_TRUE(command.DeserializeExact(Tuple(bytes)));
  bytes.push_back(0);
  EXPECT_FALSE(command.TryDeserialize(Tuple(bytes)));
  EXPECT_FALSE(command.DeserializeExact(Tuple(bytes)));
}

TEST(BCommandDeserialize, NullWithoutLengthIsEmptyInput)
{
  BCommand command;
  EXPECT_EQ(command.DeserializeIncremental(nullptr, 0), 0u);
  EXPECT_THROW(command.Deserialize(nullptr, 0), kxstd::CException);
}

TEST(BCommandDeserialize, LargestCountRoundTrips)
{
  BCommand command(1);
  for (int id = 0; id < 255; ++id)
    command.AddParamByte(static_cast<uint8_t>(id), static_cast<uint8_t>(id));
  const Bytes bytes = Serialized(command);
  EXPECT_EQ(bytes[1], 255);
  BCommand parsed;
  parsed.Deserialize(bytes.data(), bytes.size());
  EXPECT_EQ(parsed, command);
}

// The count byte cannot say 256; rather than write a form that parses back as another command,
// every serializer refuses, and writes nothing.
TEST(BCommandSerializeRefusal, AllParameterIds)
{
  BCommand command(1);
  for (int id = 0; id < 256; ++id)
    command.AddParamEmpty(static_cast<uint8_t>(id));
  EXPECT_EQ(command.GetSerializedSize(), 2u + 256u * 5u);
  try
  {
    command.Serialize();
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ(e.what(), "too many parameters");
  }
  Bytes out(8, 0xEE);
  EXPECT_THROW(command.SerializeRange(out.data(), 0, out.size()), kxstd::CException);
  EXPECT_EQ(out, Bytes(8, 0xEE));
  RecordingSink sink;
  EXPECT_THROW(command.SerializeTo(sink), kxstd::CException);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(sink.completions, 0);
}

// A slot of 2^32 bytes cannot be described by the 32-bit length field. The tuple claims that
// length over a small buffer; the refusal comes before any byte is read.
TEST(BCommandSerializeRefusal, SlotOfFourGiB)
{
  BCommand command(1);
  command.AddParamSharedArray(1, kxhelper::AllocateSharedByteBuffer(1), uint64_t(1) << 32);
  try
  {
    command.Serialize();
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ(e.what(), "parameter too long");
  }
  Bytes out(8, 0xEE);
  EXPECT_THROW(command.SerializeRange(out.data(), 0, out.size()), kxstd::CException);
  EXPECT_EQ(out, Bytes(8, 0xEE));
  RecordingSink sink;
  EXPECT_THROW(command.SerializeTo(sink), kxstd::CException);
  EXPECT_TRUE(sink.calls.empty());
}

// In a death test's child: print the captured log lines to stderr when the process aborts, so
// that the parent can match them.
zeliotest::LogCapture* g_DeathCapture = nullptr;

extern "C" void BCommandWireFormatTestsPrintLogOnAbort(int)
{
  if (g_DeathCapture)
    for (const std::wstring& text : g_DeathCapture->Texts())
      std::fprintf(stderr, "LOG: %ls\n", text.c_str());
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

BCommand BrokenSlotCommand()
{
  BCommand command(12);
  command.AddParamByteArray(33, kxhelper::ByteArrayTuple(5, boost::shared_array<unsigned char>()));
  return command;
}

TEST(BCommandSerializeDeathTest, BrokenSlotStopsTheProcess)
{
  EXPECT_DEATH(
      {
        g_DeathCapture = new zeliotest::LogCapture(0);
        std::signal(SIGABRT, BCommandWireFormatTestsPrintLogOnAbort);
        BrokenSlotCommand().Serialize();
      },
      "LOG: CRASH in BCommand::Serialize: inbuf = NULL with param.len = 5, paramID = 33, m_CommandType = 12");
  unsigned char out[16];
  EXPECT_DEATH(BrokenSlotCommand().SerializeRange(out, 0, sizeof(out)), "");
  EXPECT_DEATH(
      {
        RecordingSink sink;
        BrokenSlotCommand().SerializeTo(sink);
      },
      "");
}

TEST(BCommandDeserializeDeathTest, NullWithLengthStopsTheProcess)
{
  BCommand command;
  EXPECT_DEATH(command.Deserialize(nullptr, 5), "");
  EXPECT_DEATH(command.DeserializeIncremental(nullptr, 5), "");
}

} // namespace BCommandWireFormatTests
