#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "TestSupport/Hex.h"

#include <gmock/gmock.h>

namespace UdpControlCommandsTests
{

using kxdadivor::PacketNumber;
using kxdadivor::PacketRange;
using kxdadivor::UdpAckPackets;
using kxdadivor::UdpControlCommands;

std::vector<unsigned char> Payload(const kxhelper::CCommand& command)
{
  return std::vector<unsigned char>(command.GetData(), command.GetData() + command.length);
}

TEST(UdpControlCommands, AcknowledgementsInShortAndLongForm)
{
  UdpAckPackets ack;
  ack.ackNumber = 0x01020304;
  ack.lastSent = 0x0A0B0C0D;
  kxhelper::CCommand shortAck = UdpControlCommands::WriteAckPackets(ack);
  EXPECT_EQ(shortAck.type, 111);
  EXPECT_EQ(Payload(shortAck), (std::vector<unsigned char>{4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A}));

  ack.isLong = true;
  ack.ackCommandNumber = 7;
  ack.meanRtt = 1000;
  ack.rttDeviation = 20;
  ack.receiveRate = 300;
  ack.freeSendCacheBytes = 40960;
  ack.pairBandwidth = 99;
  const std::vector<unsigned char> longAck = Payload(UdpControlCommands::WriteAckPackets(ack));
  ASSERT_EQ(longAck.size(), 40u);
  EXPECT_EQ(longAck[8], 40);
  EXPECT_EQ(longAck[12], 7);
  EXPECT_EQ(longAck[16], 24);
  EXPECT_EQ(longAck[20] | (longAck[21] << 8), 1000);
  EXPECT_EQ(longAck[36], 99);

  UdpAckPackets read;
  ASSERT_TRUE(UdpControlCommands::ReadAckPackets(longAck.data(), longAck.size(), read));
  EXPECT_TRUE(read.isLong);
  EXPECT_EQ(read.ackNumber, PacketNumber(0x01020304));
  EXPECT_EQ(read.lastSent, PacketNumber(0x0A0B0C0D));
  EXPECT_EQ(read.freeSendCacheBytes, 40960u);
  EXPECT_EQ(read.pairBandwidth, 99u);
  ASSERT_TRUE(UdpControlCommands::ReadAckPackets(longAck.data(), 39, read));
  EXPECT_FALSE(read.isLong);
  EXPECT_FALSE(UdpControlCommands::ReadAckPackets(longAck.data(), 7, read));

  uint32_t number = 0;
  const kxhelper::CCommand ack2 = UdpControlCommands::WriteAck2(0x11223344);
  EXPECT_EQ(ack2.type, 115);
  ASSERT_TRUE(UdpControlCommands::ReadAck2(ack2.GetData(), ack2.length, number));
  EXPECT_EQ(number, 0x11223344u);
  EXPECT_FALSE(UdpControlCommands::ReadAck2(ack2.GetData(), 3, number));
  EXPECT_EQ(UdpControlCommands::MakeHeartbeat().type, 108);
  EXPECT_EQ(UdpControlCommands::MakeHeartbeat().length, 0u);
}

TEST(UdpControlCommands, ResendRequestsSingleAndMultiRange)
{
  std::vector<PacketRange> ranges;
  // Exactly 12 bytes: the single form, whatever the first field says.
  const auto single = zeliotest::BytesFromHex("0000 0000 0a000000 0c000000");
  ASSERT_TRUE(UdpControlCommands::ReadResend(single.data(), single.size(), ranges));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].first, PacketNumber(10));
  EXPECT_EQ(ranges[0].second, PacketNumber(12));
  EXPECT_EQ(Payload(UdpControlCommands::WriteResendSingle(PacketNumber(10), PacketNumber(12)))[0], 12);

  std::vector<PacketRange> many;
  for (uint32_t i = 0; i < 130; ++i)
  {
    many.emplace_back(PacketNumber(i * 10), PacketNumber(i * 10 + 1));
  }
  const std::vector<unsigned char> multi = Payload(UdpControlCommands::WriteResendMulti(many));
  ASSERT_EQ(multi.size(), 16u + 4 * 240);
  EXPECT_EQ(multi[0] | (multi[1] << 8), 16 + 4 * 240);
  ASSERT_TRUE(UdpControlCommands::ReadResend(multi.data(), multi.size(), ranges));
  ASSERT_EQ(ranges.size(), 120u);
  EXPECT_EQ(ranges[119].second, PacketNumber(1191));

  struct Bad
  {
    const char* hex;
  };
  for (const char* hex : {"", "0000", "10000000 00000000 00000000 0200 1000",       // entries missing
                          "18000000 00000000 00000000 0200 0800 01000000 02000000", // offset inside header
                          "10000000 00000000 00000000 f200 1000"})                  // more than 240 entries
  {
    const auto bytes = zeliotest::BytesFromHex(hex);
    EXPECT_FALSE(UdpControlCommands::ReadResend(bytes.data(), bytes.size(), ranges)) << hex;
  }
}

TEST(UdpControlCommands, FlushCommandsRoundTripAndRefuseBadHeaders)
{
  // Two framed V1 commands: type 107 with 2 bytes, type 108 without payload.
  const auto commands = zeliotest::BytesFromHex("1724 6b 0200 aabb 1724 6c 0000");
  const kxhelper::CCommand flush = UdpControlCommands::WriteFlush({5, 6}, commands, true);
  EXPECT_EQ(flush.type, 113);
  ASSERT_EQ(flush.length, 12u + 8 + commands.size());
  kxdadivor::UdpFlushCommand read;
  ASSERT_TRUE(UdpControlCommands::ReadFlush(flush.GetData(), flush.length, read));
  EXPECT_TRUE(read.lastChunk);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].globalId, 5u);
  EXPECT_EQ(read.entries[0].length, 7u);
  EXPECT_EQ(read.entries[1].globalId, 6u);
  EXPECT_EQ(read.entries[1].length, 5u);

  std::vector<unsigned char> bytes(flush.GetData(), flush.GetData() + flush.length);
  EXPECT_FALSE(UdpControlCommands::ReadFlush(bytes.data(), 11, read)); // under 12 bytes
  auto smallHeader = bytes;
  smallHeader[0] = 8; // headerSize below 12
  EXPECT_FALSE(UdpControlCommands::ReadFlush(smallHeader.data(), smallHeader.size(), read));
  auto tooLong = bytes;
  tooLong[2] = 0xFF; // serialized size beyond the payload
  EXPECT_FALSE(UdpControlCommands::ReadFlush(tooLong.data(), tooLong.size(), read));
  auto manyIds = bytes;
  manyIds[4] = 0xFF;
  manyIds[7] = 0x7F; // a count no payload can hold
  EXPECT_FALSE(UdpControlCommands::ReadFlush(manyIds.data(), manyIds.size(), read));
  auto cut = bytes;
  cut[2] = static_cast<unsigned char>(cut[2] - 1); // the last command is cut short
  EXPECT_FALSE(UdpControlCommands::ReadFlush(cut.data(), cut.size(), read));
}

} // namespace UdpControlCommandsTests
