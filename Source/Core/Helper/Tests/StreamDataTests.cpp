// The stream data family: the plain buffer, the zlib, LZMA and LZ4 transforms, the factory and
// the free functions. Interoperation with the real tools is in StreamDataInteropTests.cpp.
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/StreamData/AdaptiveStreamData.h"
#include "Core/Helper/StreamData/IStreamData.h"
#include "Core/Helper/StreamData/ReadDataFromFile.h"
#include "Core/Helper/StreamData/StreamCompression.h"
#include "Core/Helper/StreamData/StreamDataBase.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"
#include "Core/Helper/StreamData/StreamDataLZ4Compressor.h"
#include "Core/Helper/StreamData/StreamDataLZ4Decompressor.h"
#include "Core/Helper/StreamData/StreamDataLZMA.h"
#include "Core/Helper/StreamData/StreamDataZLib.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace StreamDataTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::IStreamData;
using kxhelper::StreamCompression;
namespace Type = kxhelper::StreamCompressionType;

// Text-like bytes: compress to about a third, with matches near and far.
Bytes TextLike(size_t size, unsigned seed = 1)
{
  static const char* const words[] = {"session ", "stream ", "router ", "command ", "partner ", "meeting ",
                                      "chat ",    "screen ", "frame ",  "12345 ",   "\n",       "zelio "};
  std::mt19937 random(seed);
  Bytes out;
  out.reserve(size + 16);
  while (out.size() < size)
  {
    const char* word = words[random() % 12];
    out.insert(out.end(), word, word + std::strlen(word));
    if (random() % 7 == 0)
      out.push_back(static_cast<unsigned char>('a' + random() % 26));
  }
  out.resize(size);
  return out;
}

Bytes RandomBytes(size_t size, unsigned seed = 7)
{
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& b : out)
    b = static_cast<unsigned char>(random());
  return out;
}

Bytes Drain(IStreamData& stream)
{
  Bytes out(stream.GetSize());
  EXPECT_TRUE(stream.Read(out.data(), out.size()));
  return out;
}

void PushAll(IStreamData& stream, const Bytes& bytes, bool flush)
{
  stream.Push(bytes.data(), bytes.size(), flush);
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
  Bytes out(a);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Plain object

TEST(StreamDataBase, ZeroLengthAndShortOperations)
{
  kxhelper::StreamDataBase stream;
  const Bytes data = TextLike(10);
  unsigned char out[32] = {};

  stream.Push(nullptr, 10, false);
  stream.Push(data.data(), 0, true);
  EXPECT_EQ(0u, stream.GetTotalIn());
  EXPECT_TRUE(stream.IsEmpty());

  PushAll(stream, data, false);
  EXPECT_TRUE(stream.Read(out, 0));
  EXPECT_FALSE(stream.Skip(0));
  EXPECT_FALSE(stream.Read(out, 11));
  EXPECT_FALSE(stream.Skip(11));
  EXPECT_FALSE(stream.Peek(out, 11));
  EXPECT_EQ(10u, stream.GetSize());
  EXPECT_EQ(0u, stream.GetTotalRead());

  EXPECT_TRUE(stream.PeekData(out, 4));
  EXPECT_EQ(10u, stream.GetSize());
  EXPECT_TRUE(stream.SkipData(3));
  EXPECT_TRUE(stream.GetData(out, 7));
  EXPECT_EQ(Bytes(data.begin() + 3, data.end()), Bytes(out, out + 7));
  EXPECT_EQ(10u, stream.GetTotalInput());
  EXPECT_EQ(10u, stream.GetTotalOutput());
  EXPECT_EQ(10u, stream.GetTotalRead());
  EXPECT_EQ(Type::None, stream.GetCompression());
  stream.SetCompression(Type::LZ4);
  EXPECT_EQ(Type::None, stream.GetCompressionType());
  EXPECT_FALSE(stream.IsCompressionResetPending());
}

// Random pushes and reads against a model: growth, compaction in place and the counters.
TEST(StreamDataBase, MatchesModelThroughGrowthAndCompaction)
{
  kxhelper::StreamDataBase stream;
  std::deque<unsigned char> model;
  std::mt19937 random(3);
  uint64_t pushed = 0;
  uint64_t taken = 0;
  for (int step = 0; step < 3000; ++step)
  {
    if (random() % 2 == 0)
    {
      const Bytes data = RandomBytes(random() % 40000, static_cast<unsigned>(step));
      stream.AddData(data.data(), data.size(), random() % 2 == 0);
      model.insert(model.end(), data.begin(), data.end());
      pushed += data.size();
    }
    else
    {
      const size_t n = random() % 50000;
      Bytes out(n);
      const bool skip = random() % 3 == 0;
      const bool ok = skip ? stream.Skip(n) : stream.Read(out.data(), n);
      ASSERT_EQ(n <= model.size() && !(skip && n == 0), ok);
      if (ok && n != 0)
      {
        if (!skip)
        {
          ASSERT_TRUE(std::equal(out.begin(), out.end(), model.begin()));
        }
        model.erase(model.begin(), model.begin() + static_cast<long>(n));
        taken += n;
      }
    }
    ASSERT_EQ(model.size(), stream.GetSize());
  }
  EXPECT_EQ(pushed, stream.GetTotalIn());
  EXPECT_EQ(pushed, stream.GetTotalOut());
  EXPECT_EQ(taken, stream.GetTotalRead());
  Bytes rest = Drain(stream);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), model.begin()));
}

TEST(StreamDataBase, ResetCompressionLogsAndDropsUnreadBytesOnly)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataBase stream;
  stream.ResetCompression();
  EXPECT_TRUE(log.Texts().empty());

  const Bytes data = TextLike(100);
  PushAll(stream, data, false);
  stream.ResetCompression();
  EXPECT_EQ(std::vector<std::wstring>{L"StreamDataBase::ResetCompression(): stream was not empty!"}, log.Texts());
  EXPECT_TRUE(stream.IsEmpty());
  EXPECT_EQ(100u, stream.GetTotalIn());
  EXPECT_EQ(100u, stream.GetTotalOut());
}

// ---------------------------------------------------------------------------------------------
// Free functions and the factory

TEST(CompressionTypes, SupportedMaskFamiliesAndNames)
{
  EXPECT_EQ(0x1DFEu, kxhelper::GetSupportedStreamCompressions());

  struct FamilyCase
  {
    StreamCompression a, b;
    bool same;
  };
  for (const FamilyCase& c : {FamilyCase{3, 7, true}, FamilyCase{1, 2, false}, FamilyCase{10, 11, false},
                              FamilyCase{9, 13, true}, FamilyCase{11, 12, true}, FamilyCase{2, 8, true},
                              FamilyCase{8, 10, false}, FamilyCase{1, 1, true}, FamilyCase{0, 9, true}})
    EXPECT_EQ(c.same, kxhelper::IsSameCompressionFamily(c.a, c.b)) << c.a << " " << c.b;

  const std::vector<std::wstring> names = {L"0",          L"None",
                                           L"ZLibLevel9", L"ZLibLevel6",
                                           L"ZLibLevel3", L"ZLibLevel3RLE",
                                           L"ZLibLevel1", L"ZLibLevel1RLE",
                                           L"ZLibLevel0", L"9",
                                           L"LZ4",        L"LzmaGood",
                                           L"LzmaFast",   L"13"};
  for (StreamCompression type = 0; type < names.size(); ++type)
    EXPECT_EQ(names[type], kxhelper::StreamCompressionToString(type));
  EXPECT_EQ(L"4294967295", kxhelper::StreamCompressionToString(0xFFFFFFFFu));
}

TEST(StreamDataFactory, SelectsTheObjectByTypeDirectionAndAdaptiveFlag)
{
  using kxhelper::StreamDataFactory::Implementation;
  struct Case
  {
    int32_t direction;
    StreamCompression type;
    bool adaptive;
    const char* kind;
    StreamCompression reported;
  };
  const Case cases[] = {
      {0, 1, false, "base", 1},    {1, 1, true, "base", 1},     {0, 3, false, "zlib", 3},   {1, 7, false, "zlib", 7},
      {1, 3, true, "adaptive", 3}, {0, 8, true, "adaptive", 8}, {0, 10, false, "lz4c", 10}, {1, 10, false, "lz4d", 1},
      {5, 10, true, "lz4d", 1},    {1, 11, false, "lzma", 11},  {0, 12, true, "lzma", 12},  {0, 9, false, "", 0},
      {0, 13, false, "", 0},       {1, 0, false, "", 0},        {0, 9, true, "", 0},
  };
  const auto factory = kxhelper::StreamDataFactory::CreateFactory();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.direction) + "/" + std::to_string(c.type) + "/" + std::to_string(c.adaptive));
    const auto fromStatic = Implementation::Create(c.direction, c.type, c.adaptive);
    const auto stream = factory->CreateStreamData(c.direction, c.type, c.adaptive);
    const std::string kind = c.kind;
    ASSERT_EQ(kind.empty(), !stream);
    ASSERT_EQ(kind.empty(), !fromStatic);
    if (kind.empty())
      continue;
    EXPECT_EQ(typeid(*stream), typeid(*fromStatic));
    EXPECT_EQ(c.reported, stream->GetCompressionType());
    const IStreamData* p = stream.get();
    if (kind == "base")
      EXPECT_EQ(typeid(kxhelper::StreamDataBase), typeid(*p));
    else if (kind == "zlib")
      EXPECT_EQ(typeid(kxhelper::StreamDataZLib), typeid(*p));
    else if (kind == "adaptive")
      EXPECT_EQ(typeid(kxhelper::AdaptiveStreamData), typeid(*p));
    else if (kind == "lz4c")
      EXPECT_EQ(typeid(kxhelper::StreamDataLZ4Compressor), typeid(*p));
    else if (kind == "lz4d")
      EXPECT_EQ(typeid(kxhelper::StreamDataLZ4Decompressor), typeid(*p));
    else
      EXPECT_EQ(typeid(kxhelper::StreamDataLZMA), typeid(*p));
  }
  // The adaptive object compresses whatever direction was asked for.
  const auto adaptive = Implementation::Create(1, 3, true);
  const Bytes data = TextLike(1000);
  PushAll(*adaptive, data, true);
  const Bytes out = Drain(*adaptive);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(0x78, out[0]);
}

// ---------------------------------------------------------------------------------------------
// zlib

// Each type's bytes equal zlib's own output at the level and strategy of the type table.
TEST(StreamDataZLib, CompressesWithTheLevelAndStrategyOfEachType)
{
  struct Case
  {
    StreamCompression type;
    int level;
    int strategy;
  };
  const Case cases[] = {{0, 6, Z_DEFAULT_STRATEGY}, {1, 9, Z_DEFAULT_STRATEGY},
                        {2, 9, Z_DEFAULT_STRATEGY}, {3, 6, Z_DEFAULT_STRATEGY},
                        {4, 3, Z_DEFAULT_STRATEGY}, {5, 3, Z_RLE},
                        {6, 1, Z_DEFAULT_STRATEGY}, {7, 1, Z_RLE},
                        {8, 0, Z_DEFAULT_STRATEGY}, {9, 9, Z_DEFAULT_STRATEGY},
                        {13, 9, Z_DEFAULT_STRATEGY}};
  const Bytes data = Concat(TextLike(12000), Bytes(3000, 0x20));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    kxhelper::StreamDataZLib ours(0, c.type);
    EXPECT_EQ(c.type, ours.GetCompressionType());
    PushAll(ours, data, true);

    z_stream direct{};
    ASSERT_EQ(Z_OK, deflateInit2(&direct, c.level, Z_DEFLATED, 15, 8, c.strategy));
    Bytes expected(64 * 1024);
    direct.next_in = const_cast<Bytef*>(data.data());
    direct.avail_in = static_cast<uInt>(data.size());
    direct.next_out = expected.data();
    direct.avail_out = static_cast<uInt>(expected.size());
    ASSERT_EQ(Z_OK, deflate(&direct, Z_SYNC_FLUSH));
    expected.resize(expected.size() - direct.avail_out);
    deflateEnd(&direct);

    EXPECT_EQ(expected, Drain(ours));
    EXPECT_EQ(data.size(), ours.GetTotalIn());
  }
}

// Every flush makes all bytes so far decodable; the peer's inflater sees them at once.
TEST(StreamDataZLib, EveryFlushMakesTheDataSoFarDecodable)
{
  for (StreamCompression type : {2u, 3u, 4u, 5u, 6u, 7u, 8u})
  {
    SCOPED_TRACE(type);
    kxhelper::StreamDataZLib compressor(0, type);
    kxhelper::StreamDataZLib decompressor(1, type);
    Bytes sent;
    Bytes received;
    std::mt19937 random(type);
    for (int command = 0; command < 30; ++command)
    {
      const size_t size = command == 7 ? 300000 : random() % 5000;
      const Bytes data = command % 3 == 0 ? RandomBytes(size, command) : TextLike(size, command);
      // A command in two pieces, flushed on the last.
      compressor.Push(data.data(), size / 2, false);
      compressor.Push(data.data() + size / 2, size - size / 2, true);
      sent.insert(sent.end(), data.begin(), data.end());
      const Bytes wire = Drain(compressor);
      decompressor.Push(wire.data(), wire.size(), true);
      const Bytes got = Drain(decompressor);
      received.insert(received.end(), got.begin(), got.end());
      ASSERT_EQ(sent.size(), received.size()) << command;
    }
    EXPECT_EQ(sent, received);
    EXPECT_FALSE(decompressor.HasFailed());
    EXPECT_EQ(sent.size(), compressor.GetTotalIn());
    EXPECT_EQ(sent.size(), decompressor.GetTotalOut());
  }
}

TEST(StreamDataZLib, EmptyPushesAndRepeatedFlushes)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  compressor.Push(nullptr, 0, false);
  EXPECT_TRUE(compressor.IsEmpty());
  EXPECT_TRUE(log.Texts().empty());

  // The first flush emits the header and an empty sync-flush block; a second one has nothing to do.
  compressor.Flush();
  EXPECT_EQ((Bytes{0x78, 0x9C, 0x00, 0x00, 0x00, 0xFF, 0xFF}), Drain(compressor));
  EXPECT_TRUE(log.Texts().empty());
  compressor.Flush();
  EXPECT_TRUE(compressor.IsEmpty());
  EXPECT_EQ(std::vector<std::wstring>{L"ZLib: inflate/deflate - no progress possible (not fatal)"}, log.Texts());
  EXPECT_EQ(2, log.Lines().at(0).loggerIndex); // level 70

  log.Clear();
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  decompressor.Flush();
  EXPECT_EQ(std::vector<std::wstring>{L"ZLib: inflate/deflate - no progress possible (not fatal)"}, log.Texts());
  EXPECT_FALSE(decompressor.HasFailed());
  EXPECT_FALSE(compressor.HasFailed());
}

TEST(StreamDataZLib, ResetRestartsTheStreamOnBothSides)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  const Bytes first = TextLike(5000, 1);
  PushAll(compressor, first, true);
  Bytes wire = Drain(compressor);
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(first, Drain(decompressor));

  // Within the family: a new level takes effect at the reset; unread output is dropped and logged.
  compressor.SetCompressionType(Type::ZLibLevel1);
  EXPECT_EQ(Type::ZLibLevel1, compressor.GetCompressionType());
  PushAll(compressor, first, true);
  compressor.ResetCompression();
  EXPECT_EQ(
      std::vector<std::wstring>{
          L"StreamDataZStreamAPI::ResetCompression(): stream was not empty. OK on Presenter change."},
      log.Texts());
  EXPECT_TRUE(compressor.IsEmpty());
  decompressor.ResetCompression();

  const Bytes second = TextLike(5000, 2);
  PushAll(compressor, second, true);
  wire = Drain(compressor);
  ASSERT_GE(wire.size(), 2u);
  EXPECT_EQ(0x78, wire[0]);
  EXPECT_EQ(0x01, wire[1]); // level 1 header
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(second, Drain(decompressor));
  EXPECT_EQ(3u * 5000, compressor.GetTotalIn());
}

TEST(StreamDataZLib, CorruptInputFailsUntilReset)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  const Bytes data = TextLike(20000);
  PushAll(compressor, data, true);
  Bytes wire = Drain(compressor);
  Bytes corrupt = wire;
  corrupt[0] = 0x79; // header check fails
  decompressor.Push(corrupt.data(), corrupt.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_TRUE(decompressor.IsEmpty());
  EXPECT_EQ(std::vector<std::wstring>{L"ZLib: inflate/deflate result: -3"}, log.Texts());
  EXPECT_EQ(5, log.Lines().at(0).loggerIndex);

  // Further input is dropped without flooding the log.
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_TRUE(decompressor.IsEmpty());
  EXPECT_EQ(1u, log.Texts().size());
  EXPECT_EQ(corrupt.size() + wire.size(), decompressor.GetTotalIn());

  decompressor.ResetCompression();
  EXPECT_FALSE(decompressor.HasFailed());
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(data, Drain(decompressor));
}

// A bit flip inside the deflate data: whatever came out before the error stays, never success.
TEST(StreamDataZLib, DamagedBlockIsAnError)
{
  zeliotest::LogCapture log(300);
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  PushAll(compressor, TextLike(4000), true);
  Bytes wire = Drain(compressor);
  // Block type 11 (reserved) in the next block header.
  Bytes bad = Concat(wire, Bytes{0x07, 0x00});
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  decompressor.Push(bad.data(), bad.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_THAT(log.Texts(), testing::ElementsAre(L"ZLib: inflate/deflate result: -3"));
}

// A finished stream (as zlib.compress writes it) decodes fully; bytes after its end are an error.
TEST(StreamDataZLib, FinishedStreamFromPlainZlib)
{
  zeliotest::LogCapture log(0);
  const Bytes data = TextLike(50000);
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes finished(size);
  ASSERT_EQ(Z_OK, compress2(finished.data(), &size, data.data(), static_cast<uLong>(data.size()), 6));
  finished.resize(size);

  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  decompressor.Push(finished.data(), finished.size(), true);
  EXPECT_EQ(data, Drain(decompressor));
  EXPECT_FALSE(decompressor.HasFailed());
  EXPECT_EQ(std::vector<std::wstring>{L"ZLib: inflate/deflate result: 1"}, log.Texts());

  const Bytes more = TextLike(100);
  decompressor.Push(more.data(), more.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_TRUE(decompressor.IsEmpty());
}

// A zlib bomb: 1 MiB of input would inflate to 1 GiB. The stream stops at its output limit.
TEST(StreamDataZLib, DecompressionBombStopsAtTheOutputLimit)
{
  zeliotest::LogCapture log(300);
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel9);
  EXPECT_EQ(256u * 1024 * 1024, decompressor.GetOutputLimit());
  decompressor.SetOutputLimit(4 * 1024 * 1024);

  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel9);
  const Bytes zeros(1024 * 1024, 0);
  for (int i = 0; i < 16; ++i)
    PushAll(compressor, zeros, i == 15);
  const Bytes wire = Drain(compressor);
  ASSERT_LT(wire.size(), 64u * 1024);

  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_GT(decompressor.GetSize(), 4u * 1024 * 1024);
  EXPECT_LT(decompressor.GetSize(), 5u * 1024 * 1024);
  EXPECT_THAT(
      log.Texts(),
      testing::ElementsAre(L"StreamDataZStreamAPI::Push(): output limit of 4194304 bytes exceeded, stream stopped"));

  // The same stream, read as it arrives, stays under the limit and decodes completely.
  kxhelper::StreamDataZLib reader(1, Type::ZLibLevel9);
  reader.SetOutputLimit(4 * 1024 * 1024);
  uint64_t total = 0;
  for (size_t offset = 0; offset < wire.size(); offset += 1000)
  {
    reader.Push(wire.data() + offset, std::min<size_t>(1000, wire.size() - offset), true);
    total += Drain(reader).size();
  }
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(16u * 1024 * 1024, total);
}

TEST(StreamDataZLib, ObjectWithoutCodecIgnoresInput)
{
  kxhelper::StreamDataZLib odd(2, Type::ZLibLevel6);
  const Bytes data = TextLike(100);
  PushAll(odd, data, true);
  EXPECT_TRUE(odd.IsEmpty());
  EXPECT_EQ(100u, odd.GetTotalIn());
}

// ---------------------------------------------------------------------------------------------
// LZMA

uint64_t ReadVli(const Bytes& b, size_t& pos)
{
  uint64_t value = 0;
  for (int shift = 0; pos < b.size(); shift += 7)
  {
    const unsigned char byte = b[pos++];
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0)
      break;
  }
  return value;
}

TEST(StreamDataLZMA, WritesAnXzStreamWithTheOptionsOfEachType)
{
  struct Case
  {
    StreamCompression type;
    unsigned char dictionaryByte;
  };
  for (const Case& c : {Case{Type::LzmaGood, 22}, Case{Type::LzmaFast, 12}})
  {
    SCOPED_TRACE(c.type);
    kxhelper::StreamDataLZMA compressor(0, c.type);
    EXPECT_EQ(c.type, compressor.GetCompressionType());
    const Bytes data = TextLike(3000);
    PushAll(compressor, data, true);
    const Bytes out = Drain(compressor);
    ASSERT_GT(out.size(), 40u);
    // Stream header: magic, flags 00 00 (no integrity check).
    EXPECT_EQ((Bytes{0xFD, '7', 'z', 'X', 'Z', 0x00, 0x00, 0x00}), Bytes(out.begin(), out.begin() + 8));
    // Block header: one filter, LZMA2 (0x21) with one property byte, the dictionary size.
    size_t pos = 12;
    const size_t headerSize = (out[pos] + 1u) * 4;
    const unsigned char flags = out[pos + 1];
    EXPECT_EQ(0, flags & 0x03);
    pos += 2;
    if (flags & 0x40)
      ReadVli(out, pos);
    if (flags & 0x80)
      ReadVli(out, pos);
    EXPECT_EQ(0x21u, ReadVli(out, pos));
    EXPECT_EQ(1u, ReadVli(out, pos));
    EXPECT_EQ(c.dictionaryByte, out[pos]);
    // First LZMA2 chunk: compressed with a state reset and properties; lc, lp and pb all 0.
    const size_t chunk = 12 + headerSize;
    EXPECT_GE(out[chunk], 0xE0);
    EXPECT_EQ(0, out[chunk + 5]);
  }
}

TEST(StreamDataLZMA, EveryFlushMakesTheDataSoFarDecodable)
{
  zeliotest::LogCapture log(70);
  for (StreamCompression type : {Type::LzmaGood, Type::LzmaFast})
  {
    SCOPED_TRACE(type);
    kxhelper::StreamDataLZMA compressor(0, type);
    kxhelper::StreamDataLZMA decompressor(1, type);
    Bytes sent;
    Bytes received;
    for (int command = 0; command < 12; ++command)
    {
      const size_t size = command == 5 ? 400000 : 1000 + command * 700;
      const Bytes data = command % 4 == 0 ? RandomBytes(size, command) : TextLike(size, command);
      PushAll(compressor, data, command % 2 == 0);
      compressor.Flush();
      compressor.Flush(); // a second flush adds nothing the peer has to see
      sent.insert(sent.end(), data.begin(), data.end());
      const Bytes wire = Drain(compressor);
      decompressor.Push(wire.data(), wire.size(), true);
      const Bytes got = Drain(decompressor);
      received.insert(received.end(), got.begin(), got.end());
      ASSERT_EQ(sent.size(), received.size()) << command;
    }
    EXPECT_EQ(sent, received);
    EXPECT_FALSE(compressor.HasFailed());
    EXPECT_FALSE(decompressor.HasFailed());
  }
  EXPECT_TRUE(log.Texts().empty());
}

TEST(StreamDataLZMA, RepeatedFlushOnTheDecoderIsNotAnError)
{
  zeliotest::LogCapture log(100);
  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaGood);
  for (int i = 0; i < 3; ++i)
    decompressor.Flush();
  EXPECT_FALSE(decompressor.HasFailed());
  EXPECT_TRUE(log.Texts().empty());
}

TEST(StreamDataLZMA, ResetStartsANewXzStream)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataLZMA compressor(0, Type::LzmaFast);
  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaFast);
  PushAll(compressor, TextLike(2000, 1), true);
  compressor.ResetCompression();
  EXPECT_EQ(
      std::vector<std::wstring>{
          L"StreamDataZStreamAPI::ResetCompression(): stream was not empty. OK on Presenter change."},
      log.Texts());
  const Bytes data = TextLike(2000, 2);
  PushAll(compressor, data, true);
  const Bytes wire = Drain(compressor);
  EXPECT_EQ(0xFD, wire.at(0));
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(data, Drain(decompressor));
}

uint32_t Crc32(const unsigned char* data, size_t size)
{
  return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

void PutLe32(Bytes& out, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

TEST(StreamDataLZMA, CorruptInputFailsWithTheDecoderCode)
{
  struct Case
  {
    const char* name;
    size_t offset;
    unsigned char value;
    bool fixCrc;
    const wchar_t* line;
  };
  const Case cases[] = {
      {"bad magic", 0, 0x00, false, L"LZMAStreamDecompress::ProcessData(): error 7"},        // LZMA_FORMAT_ERROR
      {"bad header crc", 8, 0x00, false, L"LZMAStreamDecompress::ProcessData(): error 9"},   // LZMA_DATA_ERROR
      {"unsupported check", 7, 0x02, true, L"LZMAStreamDecompress::ProcessData(): error 3"}, // LZMA_UNSUPPORTED_CHECK
      {"reserved flag", 6, 0x01, true, L"LZMAStreamDecompress::ProcessData(): error 8"},     // LZMA_OPTIONS_ERROR
  };
  kxhelper::StreamDataLZMA compressor(0, Type::LzmaFast);
  PushAll(compressor, TextLike(5000), true);
  const Bytes wire = Drain(compressor);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    zeliotest::LogCapture log(300);
    Bytes bad = wire;
    bad[c.offset] = c.value;
    if (c.fixCrc)
    {
      Bytes crc;
      PutLe32(crc, Crc32(bad.data() + 6, 2));
      std::copy(crc.begin(), crc.end(), bad.begin() + 8);
    }
    kxhelper::StreamDataLZMA decompressor(1, Type::LzmaFast);
    decompressor.Push(bad.data(), bad.size(), true);
    EXPECT_TRUE(decompressor.HasFailed());
    EXPECT_TRUE(decompressor.IsEmpty());
    EXPECT_EQ(std::vector<std::wstring>{c.line}, log.Texts());
  }

  // Garbage in the compressed data itself.
  zeliotest::LogCapture log(300);
  Bytes bad = wire;
  for (size_t i = 40; i < bad.size(); i += 3)
    bad[i] ^= 0x5A;
  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaFast);
  decompressor.Push(bad.data(), bad.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_THAT(log.Texts(), testing::ElementsAre(L"LZMAStreamDecompress::ProcessData(): error 9"));
}

// A peer's block header announcing a 3 GiB dictionary is refused before anything is allocated.
TEST(StreamDataLZMA, HugeDictionaryIsRefusedByTheMemoryLimit)
{
  zeliotest::LogCapture log(300);
  Bytes stream = {0xFD, '7', 'z', 'X', 'Z', 0x00, 0x00, 0x00};
  PutLe32(stream, Crc32(stream.data() + 6, 2));
  Bytes block = {0x02, 0x00, 0x21, 0x01, 39, 0x00, 0x00, 0x00}; // LZMA2, dictionary 3 GiB
  PutLe32(block, Crc32(block.data(), block.size()));
  stream.insert(stream.end(), block.begin(), block.end());
  stream.insert(stream.end(), {0xE0, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaGood);
  decompressor.Push(stream.data(), stream.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_THAT(log.Texts(),
              testing::ElementsAre(L"LZMAStreamDecompress::ProcessData(): error 6")); // LZMA_MEMLIMIT_ERROR
}

// A finished xz stream followed by more bytes: liblzma answers "stream end" for ever; the push
// must neither loop nor grow, and the extra bytes are an error.
TEST(StreamDataLZMA, BytesAfterAFinishedStreamAreAnError)
{
  const Bytes data = TextLike(10000);
  lzma_stream direct = LZMA_STREAM_INIT;
  ASSERT_EQ(LZMA_OK, lzma_easy_encoder(&direct, 1, LZMA_CHECK_CRC64));
  Bytes finished(20000);
  direct.next_in = data.data();
  direct.avail_in = data.size();
  direct.next_out = finished.data();
  direct.avail_out = finished.size();
  ASSERT_EQ(LZMA_STREAM_END, lzma_code(&direct, LZMA_FINISH));
  finished.resize(finished.size() - direct.avail_out);
  lzma_end(&direct);

  zeliotest::LogCapture log(300);
  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaGood);
  decompressor.Push(finished.data(), finished.size(), true);
  EXPECT_EQ(data, Drain(decompressor));
  EXPECT_FALSE(decompressor.HasFailed());
  EXPECT_TRUE(log.Texts().empty());

  const Bytes trailing = Concat(finished, TextLike(50));
  kxhelper::StreamDataLZMA second(1, Type::LzmaGood);
  second.Push(trailing.data(), trailing.size(), true);
  EXPECT_EQ(data, Drain(second));
  EXPECT_TRUE(second.HasFailed());
  EXPECT_THAT(log.Texts(),
              testing::ElementsAre(L"StreamDataZStreamAPI::Push(): decoder made no progress, 50 input bytes dropped"));
}

TEST(StreamDataLZMA, DecompressionBombStopsAtTheOutputLimit)
{
  zeliotest::LogCapture log(300);
  kxhelper::StreamDataLZMA compressor(0, Type::LzmaFast);
  const Bytes zeros(1024 * 1024, 0);
  for (int i = 0; i < 8; ++i)
    PushAll(compressor, zeros, i == 7);
  const Bytes wire = Drain(compressor);
  kxhelper::StreamDataLZMA decompressor(1, Type::LzmaFast);
  decompressor.SetOutputLimit(1024 * 1024);
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_LT(decompressor.GetSize(), 2u * 1024 * 1024);
  EXPECT_THAT(
      log.Texts(),
      testing::ElementsAre(L"StreamDataZStreamAPI::Push(): output limit of 1048576 bytes exceeded, stream stopped"));
}

// ---------------------------------------------------------------------------------------------
// LZ4

struct Record
{
  size_t offset;
  size_t length;
};

std::vector<Record> Records(const Bytes& wire)
{
  std::vector<Record> records;
  size_t pos = 0;
  while (pos + 2 <= wire.size())
  {
    const size_t length = wire[pos] | (wire[pos + 1] << 8);
    records.push_back({pos + 2, length});
    pos += 2 + length;
  }
  EXPECT_EQ(pos, wire.size());
  return records;
}

int DecodedSize(const Bytes& wire, const Record& record)
{
  Bytes out(70000);
  // Without the dictionary the size still comes out right for our own text-like data only when
  // the block needs none; use the streaming decoder in the tests that check contents.
  return LZ4_decompress_safe_partial(reinterpret_cast<const char*>(wire.data() + record.offset),
                                     reinterpret_cast<char*>(out.data()), static_cast<int>(record.length),
                                     static_cast<int>(out.size()), static_cast<int>(out.size()));
}

TEST(StreamDataLZ4, BlocksCloseAt65024BytesAndOnFlush)
{
  kxhelper::StreamDataLZ4Compressor compressor;
  EXPECT_EQ(Type::LZ4, compressor.GetCompressionType());
  const Bytes data = RandomBytes(90000);
  for (int i = 0; i < 3; ++i)
    compressor.Push(data.data() + i * 30000, 30000, false);
  Bytes wire = Drain(compressor);
  auto records = Records(wire);
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(65024, DecodedSize(wire, records[0]));

  compressor.Flush();
  const Bytes tail = Drain(compressor);
  records = Records(tail);
  ASSERT_EQ(1u, records.size());
  wire.insert(wire.end(), tail.begin(), tail.end());
  EXPECT_EQ(90000u, compressor.GetTotalIn());
  EXPECT_EQ(wire.size(), compressor.GetTotalOut());

  // Fed byte by byte, the decompressor holds partial records and yields the same 90,000 bytes.
  kxhelper::StreamDataLZ4Decompressor decompressor;
  EXPECT_EQ(Type::None, decompressor.GetCompressionType());
  Bytes received;
  for (unsigned char byte : wire)
  {
    decompressor.Push(&byte, 1, false);
    const Bytes got = Drain(decompressor);
    received.insert(received.end(), got.begin(), got.end());
  }
  EXPECT_EQ(data, received);
  EXPECT_EQ(wire.size(), decompressor.GetTotalIn());
  EXPECT_FALSE(decompressor.HasFailed());
}

// Longer than the ring, with flushes at odd places: both rings wrap at the same block boundary.
TEST(StreamDataLZ4, RingWrapsInStepOnBothSides)
{
  kxhelper::StreamDataLZ4Compressor compressor;
  kxhelper::StreamDataLZ4Decompressor decompressor;
  Bytes sent;
  Bytes received;
  std::mt19937 random(5);
  for (int command = 0; command < 60; ++command)
  {
    const size_t size = random() % 3 == 0 ? random() % 70000 : random() % 3000;
    // Repeats of earlier data so that blocks reach back into the previous one, across the wrap.
    const Bytes data =
        command % 5 == 4 && sent.size() > size ? Bytes(sent.end() - size, sent.end()) : TextLike(size, command);
    PushAll(compressor, data, command % 3 != 1);
    sent.insert(sent.end(), data.begin(), data.end());
    const Bytes wire = Drain(compressor);
    for (const Record& r : Records(wire))
      EXPECT_LE(r.length, 65535u);
    decompressor.Push(wire.data(), wire.size(), false);
    const Bytes got = Drain(decompressor);
    received.insert(received.end(), got.begin(), got.end());
  }
  compressor.Flush();
  const Bytes wire = Drain(compressor);
  decompressor.Push(wire.data(), wire.size(), false);
  const Bytes got = Drain(decompressor);
  received.insert(received.end(), got.begin(), got.end());
  ASSERT_GT(sent.size(), 3u * 131072);
  EXPECT_EQ(sent, received);
}

TEST(StreamDataLZ4, IncompressibleBlocksStillFitTheLengthField)
{
  kxhelper::StreamDataLZ4Compressor compressor;
  kxhelper::StreamDataLZ4Decompressor decompressor;
  const Bytes data = RandomBytes(300000);
  PushAll(compressor, data, true);
  const Bytes wire = Drain(compressor);
  // Blocks end at 65,024 bytes and at the end of the ring; none grows past the 16-bit field.
  for (const Record& r : Records(wire))
    EXPECT_LE(r.length, static_cast<size_t>(LZ4_compressBound(65024)));
  EXPECT_GT(wire.size(), data.size());
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(data, Drain(decompressor));
}

TEST(StreamDataLZ4, CorruptRecordFailsTheStreamUntilReset)
{
  zeliotest::LogCapture log(300);
  kxhelper::StreamDataLZ4Compressor compressor;
  const Bytes first = TextLike(1000, 1);
  const Bytes second = TextLike(1000, 2);
  PushAll(compressor, first, true);
  const Bytes good = Drain(compressor);
  PushAll(compressor, second, true);
  const Bytes next = Drain(compressor);

  // A record whose only token asks for a match 60,000 bytes back, before any history.
  const Bytes bad = {0x03, 0x00, 0x0F, 0x60, 0xEA};
  kxhelper::StreamDataLZ4Decompressor decompressor;
  const Bytes wire = Concat(bad, good);
  decompressor.Push(wire.data(), wire.size(), false);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_TRUE(decompressor.IsEmpty());
  ASSERT_EQ(1u, log.Texts().size());
  EXPECT_THAT(log.Texts()[0], testing::StartsWith(L"DecompressLZ4 error -"));

  // Later records would decode against a history the receiver never had: dropped.
  decompressor.Push(next.data(), next.size(), false);
  EXPECT_TRUE(decompressor.IsEmpty());

  decompressor.ResetCompression();
  EXPECT_FALSE(decompressor.HasFailed());
  decompressor.Push(good.data(), good.size(), false);
  EXPECT_EQ(first, Drain(decompressor));
}

TEST(StreamDataLZ4, RecordDecodingBeyondTheWindowIsRefused)
{
  zeliotest::LogCapture log(300);
  // One valid LZ4 block of 100,000 zero bytes: more than any record may hold.
  const Bytes zeros(100000, 0);
  Bytes block(LZ4_compressBound(100000));
  const int size = LZ4_compress_default(reinterpret_cast<const char*>(zeros.data()),
                                        reinterpret_cast<char*>(block.data()), 100000, static_cast<int>(block.size()));
  ASSERT_GT(size, 0);
  Bytes wire = {static_cast<unsigned char>(size & 0xFF), static_cast<unsigned char>(size >> 8)};
  wire.insert(wire.end(), block.begin(), block.begin() + size);

  kxhelper::StreamDataLZ4Decompressor decompressor;
  decompressor.Push(wire.data(), wire.size(), false);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_TRUE(decompressor.IsEmpty());
  EXPECT_EQ(1u, log.Texts().size());
}

TEST(StreamDataLZ4, OutputLimitStopsAStreamNobodyReads)
{
  zeliotest::LogCapture log(300);
  kxhelper::StreamDataLZ4Compressor compressor;
  const Bytes zeros(200000, 0);
  PushAll(compressor, zeros, true);
  const Bytes wire = Drain(compressor);
  kxhelper::StreamDataLZ4Decompressor decompressor;
  decompressor.SetOutputLimit(100000);
  decompressor.Push(wire.data(), wire.size(), false);
  EXPECT_TRUE(decompressor.HasFailed());
  EXPECT_EQ(65024u, decompressor.GetSize());
  EXPECT_THAT(log.Texts(),
              testing::ElementsAre(
                  L"StreamDataLZ4Decompressor::Push(): output limit of 100000 bytes exceeded, stream stopped"));
}

TEST(StreamDataLZ4, ResetRestartsTheDictionaryOnBothSides)
{
  zeliotest::LogCapture log(0);
  kxhelper::StreamDataLZ4Compressor compressor;
  kxhelper::StreamDataLZ4Decompressor decompressor;
  const Bytes data = TextLike(100000, 3);
  PushAll(compressor, data, true);
  Bytes wire = Drain(compressor);
  // Half a record is still pending when the reset comes: it must not be glued to the next stream.
  decompressor.Push(wire.data(), wire.size() - 10, false);
  Drain(decompressor);
  PushAll(compressor, data, false);
  compressor.ResetCompression(); // nothing held: the block in the ring is dropped silently
  decompressor.Push(wire.data(), 5, false);
  decompressor.ResetCompression();
  EXPECT_EQ(std::vector<std::wstring>{L"StreamDataBase::ResetCompression(): stream was not empty!"}, log.Texts());

  PushAll(compressor, data, true);
  wire = Drain(compressor);
  // The first record after a reset needs no history.
  EXPECT_EQ(65024, DecodedSize(wire, Records(wire).at(0)));
  decompressor.Push(wire.data(), wire.size(), false);
  EXPECT_EQ(data, Drain(decompressor));
  EXPECT_EQ(200000u + 100000u, compressor.GetTotalIn());
}

// ---------------------------------------------------------------------------------------------
// ReadDataFromFile

std::string TempPath(const std::string& name)
{
  return zeliotest::TestRoot() + "/" + name;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::wstring Wide(const std::string& text)
{
  return std::wstring(text.begin(), text.end());
}

TEST(StreamDataReadDataFromFile, FailsOnAMissingOrEmptyFile)
{
  const std::string missing = TempPath("no-such-file.bin");
  kxhelper::StreamDataBase plain;
  try
  {
    kxhelper::ReadDataFromFile(plain, Wide(missing));
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_EQ("ReadDataFromFile(): failed to open '" + missing + "' with error 2", std::string(e.what()));
  }

  const std::string empty = TempPath("empty.bin");
  WriteFile(empty, {});
  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  try
  {
    kxhelper::ReadDataFromFile(compressor, Wide(empty));
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ("ReadDataFromFile(): empty file", e.what());
  }
  EXPECT_TRUE(compressor.IsEmpty());
}

TEST(StreamDataReadDataFromFile, PushesTheWholeFileAndFlushes)
{
  const std::string path = TempPath("data.bin");
  const Bytes data = TextLike(25001);
  WriteFile(path, data);

  kxhelper::StreamDataBase plain;
  kxhelper::ReadDataFromFile(plain, Wide(path));
  EXPECT_EQ(data, Drain(plain));

  kxhelper::StreamDataZLib compressor(0, Type::ZLibLevel6);
  kxhelper::ReadDataFromFile(compressor, Wide(path));
  kxhelper::StreamDataZLib decompressor(1, Type::ZLibLevel6);
  Bytes wire = Drain(compressor);
  decompressor.Push(wire.data(), wire.size(), true);
  EXPECT_EQ(data, Drain(decompressor));

  // LZ4 shows nothing before its flush; a small file is not "empty" for it.
  kxhelper::StreamDataLZ4Compressor lz4;
  kxhelper::ReadDataFromFile(lz4, Wide(path));
  kxhelper::StreamDataLZ4Decompressor lz4Reader;
  wire = Drain(lz4);
  lz4Reader.Push(wire.data(), wire.size(), false);
  EXPECT_EQ(data, Drain(lz4Reader));

  // A file that decodes to nothing through a decompressor is reported.
  kxhelper::StreamDataLZMA lzmaReader(1, Type::LzmaGood);
  EXPECT_THROW(kxhelper::ReadDataFromFile(lzmaReader, Wide(path)), kxstd::CException);
}

} // namespace StreamDataTests
