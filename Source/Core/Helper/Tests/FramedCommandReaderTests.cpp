#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/FramedCommandReader.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace FramedCommandReaderTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::CCommand;
using kxhelper::FramedCommandReader;
using kxhelper::StreamHeader;
namespace dv = kxdadivor::error;

Bytes Payload(const CCommand& command)
{
  return command.GetData() ? Bytes(command.GetData(), command.GetData() + command.length) : Bytes();
}

void PutU32(Bytes& bytes, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes V2Header(uint16_t type, uint32_t length, uint32_t commandNumber, uint32_t ackNumber, uint32_t flags,
               uint32_t dataOffset)
{
  Bytes header = {0x11, 0x30, static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)};
  for (uint32_t value : {length, commandNumber, ackNumber, flags, dataOffset})
    PutU32(header, value);
  return header;
}

Bytes V1Header(uint8_t type, uint16_t length)
{
  return {0x17, 0x24, type, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8)};
}

// Plays the carrier: keeps the received bytes, drops what the reader consumed.
struct Receiver
{
  boost::system::error_code Read()
  {
    size_t consumed = 0;
    const boost::system::error_code result = reader.Read(buffer.data(), buffer.size(), consumed, command, header);
    EXPECT_LE(consumed, buffer.size());
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    return result;
  }
  void Append(const Bytes& bytes) { buffer.insert(buffer.end(), bytes.begin(), bytes.end()); }

  FramedCommandReader reader;
  Bytes buffer;
  CCommand command;
  StreamHeader header;
};

TEST(FramedCommandReader, ReadsV1AndDescrambles)
{
  Receiver receiver;
  receiver.Append({0x17, 0x24, 0x10, 0x02, 0x00, 0x00, 0x81});
  EXPECT_FALSE(receiver.Read());
  EXPECT_TRUE(receiver.buffer.empty());
  EXPECT_EQ(receiver.command.type, 16);
  EXPECT_EQ(Payload(receiver.command), Bytes({0x01, 0x02}));
  EXPECT_EQ(receiver.header.magic, 0x2417);
  EXPECT_EQ(receiver.header.type, 16);
  EXPECT_EQ(receiver.header.length, 2u);
  EXPECT_EQ(receiver.header.commandNumber, 0u);
  EXPECT_EQ(receiver.header.ackNumber, 0u);
  EXPECT_EQ(receiver.header.flags, 0u);
  EXPECT_EQ(receiver.header.dataOffset, 0u);
  EXPECT_EQ(receiver.reader.GetState(), FramedCommandReader::State::Start);
}

TEST(FramedCommandReader, ReadsV2WithItsFields)
{
  Receiver receiver;
  receiver.Append({0x11, 0x30, 0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09,
                   0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x81});
  EXPECT_FALSE(receiver.Read());
  EXPECT_EQ(Payload(receiver.command), Bytes({0x01, 0x02}));
  EXPECT_EQ(receiver.header.magic, 0x3011);
  EXPECT_EQ(receiver.header.type, 16);
  EXPECT_EQ(receiver.header.length, 2u);
  EXPECT_EQ(receiver.header.commandNumber, 5u);
  EXPECT_EQ(receiver.header.ackNumber, 9u);
  EXPECT_EQ(receiver.header.flags, 3u);
  EXPECT_EQ(receiver.header.dataOffset, 24u);

  // An unscrambled type with a 16-bit type number and an extension of 6 bytes.
  Receiver extended;
  extended.Append(V2Header(0x0170, 3, 0, 0, 0, 30));
  extended.Append({0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0x01, 0x02, 0x03});
  EXPECT_FALSE(extended.Read());
  EXPECT_EQ(extended.command.type, 0x0170);
  Bytes descrambled = {0x01, 0x02, 0x03}; // 0x170 has no name, so it is scrambled
  kxhelper::BitDescramble(descrambled.data(), descrambled.size());
  EXPECT_EQ(Payload(extended.command), descrambled);
  EXPECT_TRUE(extended.buffer.empty());

  Receiver unscrambled;
  unscrambled.Append(V2Header(107, 3, 0, 0, 0, 24));
  unscrambled.Append({0x01, 0x02, 0x03});
  EXPECT_FALSE(unscrambled.Read());
  EXPECT_EQ(Payload(unscrambled.command), Bytes({0x01, 0x02, 0x03}));
}

TEST(FramedCommandReader, HeaderLimits)
{
  struct Case
  {
    const char* name;
    Bytes bytes;
    int expected; // 0 = a command is read
  };
  const std::vector<Case> cases = {
      {"V1 length 32768", V1Header(107, 32768), 0},
      {"V1 length 32769", V1Header(107, 32769), dv::length_too_long},
      {"V1 length 65535", V1Header(107, 65535), dv::length_too_long},
      {"V2 length 32768", V2Header(107, 32768, 0, 0, 0, 24), 0},
      {"V2 length 32769", V2Header(107, 32769, 0, 0, 0, 24), dv::length_too_long},
      {"V2 offset 23", V2Header(107, 1, 0, 0, 0, 23), dv::offset_too_short},
      {"V2 offset 0 and long", V2Header(107, 0xFFFFFFFF, 0, 0, 0, 0), dv::offset_too_short},
      {"V2 offset 16384", V2Header(107, 0, 0, 0, 0, 16384), 0},
      {"V2 offset 16385", V2Header(107, 1, 0, 0, 0, 16385), dv::offset_too_long},
      {"V2 offset 16385 and long", V2Header(107, 0xFFFFFFFF, 0, 0, 0, 16385), dv::offset_too_long},
      {"wrong magic", {0x24, 0x17, 0x00}, dv::wrong_magic_code},
      {"V2 magic swapped", {0x30, 0x11, 0x00}, dv::wrong_magic_code},
  };
  for (const Case& c : cases)
  {
    Receiver receiver;
    receiver.Append(c.bytes);
    receiver.Append(Bytes(32768 + 16384, 0));
    const boost::system::error_code result = receiver.Read();
    EXPECT_EQ(result.value(), c.expected) << c.name;
    if (c.expected != 0)
    {
      EXPECT_EQ(result.category(), dv::get_dadivor_category()) << c.name;
      EXPECT_TRUE(receiver.reader.HasFailed()) << c.name;
    }
  }
}

TEST(FramedCommandReader, ErrorsStayUntilReset)
{
  Receiver receiver;
  receiver.Append({0x00, 0x00});
  EXPECT_EQ(receiver.Read(), dv::make_error_code(dv::wrong_magic_code));
  receiver.buffer.clear();
  receiver.Append({0x17, 0x24, 0x10, 0x00, 0x00});
  EXPECT_EQ(receiver.Read(), dv::make_error_code(dv::wrong_magic_code));
  EXPECT_EQ(receiver.buffer.size(), 5u);
  receiver.reader.Reset();
  EXPECT_FALSE(receiver.reader.HasFailed());
  EXPECT_FALSE(receiver.Read());
  EXPECT_EQ(receiver.command.type, 16);
}

TEST(FramedCommandReader, NotEnoughDataKeepsStateAndResumes)
{
  Bytes frame = V2Header(16, 4, 1, 2, 3, 28);
  frame.insert(frame.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  Bytes payload = {0x10, 0x20, 0x30, 0x40};
  kxhelper::BitScramble(payload.data(), payload.size());
  frame.insert(frame.end(), payload.begin(), payload.end());

  // Byte by byte: every prefix yields "Not enough data" and the last byte the command.
  Receiver receiver;
  for (size_t i = 0; i < frame.size(); ++i)
  {
    receiver.Append({frame[i]});
    const boost::system::error_code result = receiver.Read();
    if (i + 1 < frame.size())
    {
      ASSERT_EQ(result, dv::make_error_code(dv::not_enough_data)) << i;
      EXPECT_FALSE(receiver.reader.HasFailed());
    }
    else
      ASSERT_FALSE(result);
  }
  EXPECT_EQ(Payload(receiver.command), Bytes({0x10, 0x20, 0x30, 0x40}));
  EXPECT_EQ(receiver.header.dataOffset, 28u);

  // A whole header and part of the payload: the header is consumed, the payload waits.
  Receiver partial;
  const Bytes v1 = {0x17, 0x24, 0x10, 0x02, 0x00, 0x00, 0x81};
  partial.Append(Bytes(v1.begin(), v1.begin() + 6));
  EXPECT_EQ(partial.Read(), dv::make_error_code(dv::not_enough_data));
  EXPECT_EQ(partial.reader.GetState(), FramedCommandReader::State::Payload);
  EXPECT_EQ(partial.buffer.size(), 1u);
  partial.Append({v1[6]});
  EXPECT_FALSE(partial.Read());
  EXPECT_EQ(Payload(partial.command), Bytes({0x01, 0x02}));

  Receiver lone;
  lone.Append({0x17});
  EXPECT_EQ(lone.Read(), dv::make_error_code(dv::not_enough_data));
  EXPECT_EQ(lone.buffer.size(), 1u);
  EXPECT_EQ(lone.reader.GetState(), FramedCommandReader::State::Start);
}

TEST(FramedCommandReader, ReadsWhatTheWritersWriteInAnyChunking)
{
  std::mt19937 random(11);
  struct Sent
  {
    uint16_t type;
    Bytes payload;
    bool v2;
    uint32_t commandNumber;
  };
  std::vector<Sent> sent;
  Bytes stream;
  kxhelper::VectorByteSink sink(stream);
  const uint16_t types[] = {16, 107, 60, 46, 118, 200, 255};
  for (int i = 0; i < 200; ++i)
  {
    Sent s;
    s.v2 = random() % 2 == 0;
    s.type = s.v2 && i % 7 == 0 ? 0x0301 : types[random() % 7];
    const size_t length = i % 13 == 0 ? 32768 : random() % 300;
    for (size_t j = 0; j < length; ++j)
      s.payload.push_back(static_cast<unsigned char>(random()));
    s.commandNumber = static_cast<uint32_t>(i + 1);
    const CCommand command(s.type, s.payload.data(), s.payload.size());
    if (s.v2)
      CCommand::PushHeaderInStreambufV2(sink, s.type, static_cast<uint32_t>(length), s.commandNumber, 0, 3);
    else
      CCommand::PushHeaderInStreambufV1(sink, s.type, length);
    command.WritePayloadToStreambuf(sink);
    sent.push_back(s);
  }

  Receiver receiver;
  size_t fed = 0, received = 0;
  while (fed < stream.size() || !receiver.buffer.empty())
  {
    const size_t chunk = std::min<size_t>(stream.size() - fed, 1 + random() % 5000);
    receiver.Append(Bytes(stream.begin() + fed, stream.begin() + fed + chunk));
    fed += chunk;
    for (;;)
    {
      const boost::system::error_code result = receiver.Read();
      if (result)
      {
        ASSERT_EQ(result, dv::make_error_code(dv::not_enough_data));
        break;
      }
      ASSERT_LT(received, sent.size());
      const Sent& s = sent[received++];
      EXPECT_EQ(receiver.command.type, s.type);
      EXPECT_EQ(Payload(receiver.command), s.payload);
      EXPECT_EQ(receiver.header.magic, s.v2 ? 0x3011 : 0x2417);
      EXPECT_EQ(receiver.header.commandNumber, s.v2 ? s.commandNumber : 0u);
    }
    if (fed == stream.size())
      break;
  }
  EXPECT_EQ(received, sent.size());
  EXPECT_TRUE(receiver.buffer.empty());
}

} // namespace FramedCommandReaderTests
