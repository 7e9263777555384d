#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace CCommandParserTests
{

using Bytes = std::vector<unsigned char>;
using kxdadivor::CCommandHeader;
using kxdadivor::CCommandParser;
using kxhelper::CCommand;
namespace dv = kxdadivor::error;

Bytes Payload(const CCommand& command)
{
  return command.GetData() ? Bytes(command.GetData(), command.GetData() + command.length) : Bytes();
}

Bytes V1(uint8_t type, uint16_t length, const Bytes& payload = {})
{
  Bytes bytes = {0x17, 0x24, type, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8)};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// A V2 header with the given fields, then `extension` bytes 0xEE when dataOffset > 24.
Bytes V2(uint16_t type, uint32_t length, uint32_t dataOffset, uint32_t commandNumber = 0, uint32_t ackNumber = 0,
         uint32_t flags = 0)
{
  Bytes bytes = {0x11, 0x30, static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)};
  for (uint32_t value : {length, commandNumber, ackNumber, flags, dataOffset})
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  if (dataOffset > 24 && dataOffset <= 16384)
    bytes.insert(bytes.end(), dataOffset - 24, 0xEE);
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Reader
{
  boost::system::error_code Parse() { return parser.Parse(command, header); }
  void Append(const Bytes& bytes) { parser.Append(bytes.data(), bytes.size()); }

  CCommandParser parser;
  CCommand command;
  CCommandHeader header;
};

TEST(CCommandParser, EmptyV1Command)
{
  Reader reader;
  reader.Append({0x17, 0x24, 0x05, 0x00, 0x00});
  EXPECT_FALSE(reader.Parse());
  EXPECT_EQ(reader.command.type, 5);
  EXPECT_EQ(reader.command.GetData(), nullptr);
  EXPECT_EQ(reader.command.length, 0u);
  EXPECT_TRUE(reader.header.IsV1());
  EXPECT_EQ(reader.header.commandType, 5);
  EXPECT_EQ(reader.header.length, 0u);
  EXPECT_EQ(reader.header.commandNumber, 0u);
  EXPECT_EQ(reader.header.ackNumber, 0u);
  EXPECT_EQ(reader.header.flags, 0u);
  EXPECT_EQ(reader.header.dataOffset, 0u);
  EXPECT_EQ(reader.Parse(), dv::not_enough_data);
  EXPECT_EQ(reader.parser.GetState(), CCommandParser::ExpectMagic);
}

TEST(CCommandParser, V2HeaderFieldsAndExtension)
{
  const Bytes payload = {1, 2, 3, 4};
  for (uint32_t offset : {24u, 30u, 16384u})
  {
    Reader reader;
    reader.Append(Concat(V2(46, 4, offset, 7, 6, 0x19), payload));
    ASSERT_FALSE(reader.Parse()) << offset;
    EXPECT_EQ(Payload(reader.command), payload) << "the extension is dropped, not delivered";
    EXPECT_TRUE(reader.header.IsV2());
    EXPECT_EQ(reader.header.commandType, 46);
    EXPECT_EQ(reader.header.length, 4u);
    EXPECT_EQ(reader.header.commandNumber, 7u);
    EXPECT_EQ(reader.header.ackNumber, 6u);
    EXPECT_EQ(reader.header.flags, 0x19u);
    EXPECT_EQ(reader.header.dataOffset, offset);
    EXPECT_EQ(reader.parser.GetAvailable(), 0u);
  }
}

struct LimitCase
{
  Bytes bytes;
  int result; // 0 for success
  size_t consumed;
  CCommandParser::State state;
};

TEST(CCommandParser, HeaderLimitsAndWhatTheyConsume)
{
  const Bytes tail(10, 0); // bytes behind the header, never reached on an error
  const std::vector<LimitCase> cases = {
      {V2(46, 0, 16384), 0, 16384, CCommandParser::ExpectMagic},
      {V2(46, 0, 16385), dv::offset_too_long, 24, CCommandParser::ExpectHeaderV2},
      {V2(46, 0, 23), dv::offset_too_short, 24, CCommandParser::ExpectHeaderV2},
      {V2(46, 0, 20), dv::offset_too_short, 24, CCommandParser::ExpectHeaderV2},
      // The offset is checked before the length.
      {V2(46, 40000, 20), dv::offset_too_short, 24, CCommandParser::ExpectHeaderV2},
      {V2(46, 32769, 24), dv::length_too_long, 24, CCommandParser::ExpectHeaderV2},
      {Concat(V2(46, 32768, 24), Bytes(32768, 1)), 0, 24 + 32768, CCommandParser::ExpectMagic},
      {V1(46, 32769), dv::length_too_long, 5, CCommandParser::ExpectHeaderV1},
      {V1(46, 0xFFFF), dv::length_too_long, 5, CCommandParser::ExpectHeaderV1},
      {Concat(V1(46, 32768), Bytes(32768, 1)), 0, 5 + 32768, CCommandParser::ExpectMagic},
      {{0x24, 0x17, 0x05, 0x00, 0x00}, dv::wrong_magic_code, 2, CCommandParser::ExpectMagic},
      {{0x30, 0x11}, dv::wrong_magic_code, 2, CCommandParser::ExpectMagic},
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    const LimitCase& c = cases[i];
    Reader reader;
    reader.Append(Concat(c.bytes, tail));
    const size_t before = reader.parser.GetAvailable();
    const boost::system::error_code result = reader.Parse();
    EXPECT_EQ(result.value(), c.result) << i;
    if (c.result != 0)
    {
      EXPECT_EQ(&result.category(), &dv::get_dadivor_category()) << i;
    }
    EXPECT_EQ(before - reader.parser.GetAvailable(), c.consumed) << i;
    EXPECT_EQ(reader.parser.GetState(), c.state) << i;
  }
}

TEST(CCommandParser, ErrorsLeaveCommandAndHeaderAloneAndRepeatUntilReset)
{
  Reader reader;
  reader.Append(V1(9, 3, {7, 8, 9}));
  ASSERT_FALSE(reader.Parse());
  const CCommandHeader good = reader.header;
  reader.Append(Concat(V1(9, 40000), V1(9, 0)));
  EXPECT_EQ(reader.Parse(), dv::length_too_long);
  EXPECT_EQ(reader.command.type, 9);
  EXPECT_EQ(Payload(reader.command).size(), 3u);
  EXPECT_EQ(std::memcmp(&reader.header, &good, sizeof good), 0);
  // The link is broken: the same answer, nothing more consumed.
  EXPECT_EQ(reader.Parse(), dv::length_too_long);
  EXPECT_EQ(reader.parser.GetAvailable(), 5u);

  reader.parser.Reset();
  EXPECT_EQ(reader.parser.GetAvailable(), 0u);
  EXPECT_EQ(reader.parser.GetState(), CCommandParser::ExpectMagic);
  EXPECT_EQ(reader.parser.Dump(0), L"State: 1 MC: 0 0 CT: 0 L: 0 CN: 0 AN: 0 F: 0 O: 0\n");
  reader.Append(V1(10, 0));
  EXPECT_FALSE(reader.Parse());
  EXPECT_EQ(reader.command.type, 10);
}

TEST(CCommandParser, BytesOneAtATime)
{
  Bytes payload(300);
  for (size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<unsigned char>(i * 7);
  for (const Bytes& stream : {Concat(V1(46, 300), payload), Concat(V2(46, 300, 40), payload)})
  {
    Reader reader;
    for (size_t i = 0; i + 1 < stream.size(); ++i)
    {
      reader.Append({stream[i]});
      ASSERT_EQ(reader.Parse(), dv::not_enough_data) << i;
    }
    reader.Append({stream.back()});
    ASSERT_FALSE(reader.Parse());
    EXPECT_EQ(Payload(reader.command), payload);
  }
}

TEST(CCommandParser, TwoCommandsAtOnce)
{
  Reader reader;
  reader.Append(Concat(V1(46, 2, {1, 2}), Concat(V2(117, 1, 24), {3})));
  ASSERT_FALSE(reader.Parse());
  EXPECT_EQ(reader.command.type, 46);
  ASSERT_FALSE(reader.Parse());
  EXPECT_EQ(reader.command.type, 117);
  EXPECT_EQ(Payload(reader.command), Bytes{3});
  EXPECT_EQ(reader.Parse(), dv::not_enough_data);
}

TEST(CCommandParser, ScrambledTypesArriveDescrambled)
{
  const Bytes plain = {0x81, 0x02, 0x40, 0xFF};
  Bytes scrambled = plain;
  kxhelper::BitScramble(scrambled.data(), scrambled.size());
  ASSERT_NE(scrambled, plain);

  Reader reader;
  ASSERT_TRUE(kxhelper::IsScrambledCommandType(14));
  reader.Append(V1(14, 4, scrambled));
  ASSERT_FALSE(reader.Parse());
  EXPECT_EQ(Payload(reader.command), plain);
  // Type 46 travels as it is.
  reader.Append(V2(46, 4, 24));
  reader.Append(scrambled);
  ASSERT_FALSE(reader.Parse());
  EXPECT_EQ(Payload(reader.command), scrambled);
}

TEST(CCommandParser, Dump)
{
  {
    Reader reader;
    reader.Append({0x01, 0x02, 'A', 'B'});
    EXPECT_EQ(reader.Parse(), dv::wrong_magic_code);
    EXPECT_EQ(reader.parser.Dump(256), L"State: 1 MC: 1 2 CT: 0 L: 0 CN: 0 AN: 0 F: 0 O: 0\n"
                                       L"0000  41 42 " +
                                           std::wstring(3 * 14, L' ') + std::wstring(10, L' ') + L"AB\n");
  }
  {
    Reader reader;
    reader.Append(Concat(V1(33, 10), {1, 2}));
    EXPECT_EQ(reader.Parse(), dv::not_enough_data);
    EXPECT_EQ(reader.parser.Dump(1), L"State: 5 MC: 23 36 CT: 33 L: 10 CN: 0 AN: 0 F: 0 O: 0\n"
                                     L"0000  01 " +
                                         std::wstring(3 * 15 + 10, L' ') + L".\n");
  }
  {
    Reader reader;
    Bytes header = V2(46, 8, 40, 5, 4, 3);
    header.resize(30);
    reader.Append(header);
    EXPECT_EQ(reader.Parse(), dv::not_enough_data);
    EXPECT_EQ(reader.parser.Dump(0), L"State: 4 MC: 17 48 CT: 46 L: 8 CN: 5 AN: 4 F: 3 O: 40\n"
                                     L"0000  ee ee ee ee ee ee " +
                                         std::wstring(3 * 10 + 10, L' ') + L"......\n");
  }
  {
    Reader reader;
    reader.Append(Bytes(1000, 0x30));
    const std::wstring all = reader.parser.Dump(0);
    EXPECT_EQ(std::count(all.begin(), all.end(), L'\n'), 1 + (1000 + 15) / 16);
    const std::wstring limited = reader.parser.Dump(256);
    EXPECT_EQ(std::count(limited.begin(), limited.end(), L'\n'), 1 + 16);
    EXPECT_EQ(reader.parser.GetAvailable(), 1000u) << "Dump consumes nothing";
  }
}

// The framing's own writers are the counterpart: whatever they write comes out byte-identical,
// V1 and V2, scrambled and plain types, with extensions, in any chunking.
TEST(CCommandParser, ReadsWhatTheFramingWrites)
{
  struct Sent
  {
    uint16_t type;
    Bytes payload;
    bool v2;
    uint32_t extension;
    uint32_t commandNumber;
  };
  std::mt19937 random(13);
  std::vector<Sent> sent;
  Bytes stream;
  kxhelper::VectorByteSink sink(stream);
  const uint16_t types[] = {14, 16, 46, 64, 107, 116, 117, 200};
  const size_t lengths[] = {0, 1, 5, 4096, 32768};
  const uint32_t extensions[] = {0, 1, 6, 16384 - 24};
  uint32_t number = 0;
  for (uint16_t type : types)
    for (size_t length : lengths)
      for (uint32_t extension : extensions)
        for (bool v2 : {false, true})
        {
          if (!v2 && extension != 0)
            continue;
          Sent s{type, Bytes(length), v2, extension, ++number};
          for (unsigned char& b : s.payload)
            b = static_cast<unsigned char>(random());
          const CCommand command(type, s.payload.data(), s.payload.size());
          if (!v2)
          {
            command.WriteV1FramedToStreambuf(sink);
          }
          else
          {
            const size_t start = stream.size();
            CCommand::PushHeaderInStreambufV2(sink, type, static_cast<uint32_t>(length), s.commandNumber, 2, 3);
            // The writers always put offset 24; a peer may announce and send more.
            const uint32_t offset = 24 + extension;
            for (int i = 0; i < 4; ++i)
              stream[start + 20 + i] = static_cast<unsigned char>(offset >> (8 * i));
            stream.insert(stream.end(), extension, 0x5A);
            command.WritePayloadToStreambuf(sink);
          }
          sent.push_back(s);
        }

  for (size_t maxPiece : {size_t(1) << 20, size_t(4096), size_t(7)})
  {
    Reader reader;
    size_t next = 0;
    for (size_t at = 0; at < stream.size();)
    {
      const size_t piece = std::min(stream.size() - at, 1 + random() % maxPiece);
      reader.parser.Append(stream.data() + at, piece);
      at += piece;
      boost::system::error_code result;
      while (!(result = reader.Parse()))
      {
        ASSERT_LT(next, sent.size());
        const Sent& s = sent[next++];
        ASSERT_EQ(reader.command.type, s.type);
        ASSERT_EQ(Payload(reader.command), s.payload) << s.type << " " << s.payload.size();
        ASSERT_EQ(reader.header.IsV2(), s.v2);
        ASSERT_EQ(reader.header.commandNumber, s.v2 ? s.commandNumber : 0u);
        ASSERT_EQ(reader.header.dataOffset, s.v2 ? 24 + s.extension : 0u);
      }
      ASSERT_EQ(result, dv::not_enough_data);
    }
    EXPECT_EQ(next, sent.size());
  }
}

} // namespace CCommandParserTests
