#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace DataStreamPacketTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::CCmdDataStream;
using kxhelper::CCommand;

std::string ThrownText(const std::function<void()>& action)
{
  try
  {
    action();
  }
  catch (const kxhelper::CCmdDataStreamException& exception)
  {
    return exception.what();
  }
  return "(nothing thrown)";
}

CCommand Packet(uint16_t type, const Bytes& payload)
{
  return CCommand(type, payload.data(), payload.size());
}

TEST(DataStreamPacket, DecodesTheSimpleStreamHeader)
{
  const CCommand command = Packet(107, {0x0C, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00});
  const CCmdDataStream packet(command);
  EXPECT_EQ(packet.GetHeaderLength(), 12);
  EXPECT_EQ(packet.GetFlags(), 0);
  EXPECT_EQ(packet.GetPacketId(), 5u);
  EXPECT_EQ(packet.GetStreamId(), 9u);
  EXPECT_EQ(packet.GetSecondaryPacketId(), 5u);
  EXPECT_FALSE(packet.GetExtensionByte());
  EXPECT_FALSE(packet.GetBucketIndex());
  EXPECT_EQ(packet.GetAttachedDataSize(), 0u);
  EXPECT_EQ(packet.GetFixedHeaderSize(), 12);
}

TEST(DataStreamPacket, ExtensionByteNeedsTheFlagAndSixteenBytes)
{
  const Bytes twelve = {0x0C, 0x00, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00};
  EXPECT_FALSE(CCmdDataStream(Packet(107, twelve)).GetExtensionByte());

  Bytes sixteen = twelve;
  sixteen[0] = 16;
  sixteen.insert(sixteen.end(), {0x7A, 0x00, 0x00, 0x00});
  const std::optional<uint8_t> extension = CCmdDataStream(Packet(107, sixteen)).GetExtensionByte();
  ASSERT_TRUE(extension);
  EXPECT_EQ(*extension, 0x7A);

  sixteen[3] = 0x00; // flag cleared
  EXPECT_FALSE(CCmdDataStream(Packet(107, sixteen)).GetExtensionByte());
}

TEST(DataStreamPacket, DecodesBucketAndDoubleLayeredHeaders)
{
  const Bytes header119 = {24, 0, 0x10, 0, 1, 0, 0, 0, 2, 0, 0,    0,    3,   0,
                           0,  0, 4,    0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB, 0xCC};
  const CCmdDataStream p119(Packet(119, header119));
  EXPECT_EQ(p119.GetFlags(), 0x10);
  EXPECT_EQ(p119.GetPacketId(), 1u);
  EXPECT_EQ(p119.GetStreamId(), 2u);
  EXPECT_EQ(p119.GetBucketIndex(), std::optional<uint32_t>(3));
  EXPECT_EQ(p119.GetSecondaryPacketId(), 4u);
  EXPECT_EQ(p119.GetAttachedDataSize(), 2u);
  EXPECT_EQ(p119.GetAttachedDataOffset(), 24u);
  EXPECT_EQ(p119.GetStreamDataOffset(), 26u);

  const Bytes header116 = {20, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0};
  const CCmdDataStream p116(Packet(116, header116));
  EXPECT_EQ(p116.GetBucketIndex(), std::optional<uint32_t>(9));
  EXPECT_EQ(p116.GetSecondaryPacketId(), 10u);
  EXPECT_EQ(p116.GetAttachedDataSize(), 0u);

  const Bytes header118 = {16, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0x55};
  const CCmdDataStream p118(Packet(118, header118));
  EXPECT_FALSE(p118.GetBucketIndex());
  EXPECT_EQ(p118.GetSecondaryPacketId(), 7u);
  EXPECT_EQ(p118.GetAttachedDataSize(), 1u);

  for (uint16_t type : {107, 116, 118, 119})
    EXPECT_EQ(CCmdDataStream::GetFixedHeaderSize(type), type == 107 ? 12 : type == 118 ? 16 : type == 116 ? 20 : 24);
  EXPECT_EQ(CCmdDataStream::GetFixedHeaderSize(108), 0xFFFF);
}

TEST(DataStreamPacket, InvalidPacketsThrowTheirTexts)
{
  struct Case
  {
    uint16_t type;
    Bytes payload;
    std::string text;
  };
  const std::vector<Case> cases = {
      {118,
       {16, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 0x55},
       "CCmdDataStream::AttachedDataValidityCheck(): buffer size (17) too small. Attached data size: 2 Header size: "
       "16"},
      {119,
       {24, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       "CCmdDataStream::AttachedDataValidityCheck(): buffer size (24) too small. Attached data size: 4294967295 "
       "Header size: 24"},
      {107,
       {200, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0},
       "CCmdDataStream::AttachedDataValidityCheck(): buffer size (12) too small. Attached data size: 0 Header size: "
       "200"},
      {116,
       {19, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0},
       "CCmdDataStream::ValidityCheck(): not enough data: 20"},
      {116,
       {20, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0},
       "CCmdDataStream::ValidityCheck(): not enough data: 19"},
      {107, {}, "CCmdDataStream::ValidityCheck(): not enough data: 0"},
      {108, {12, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}, "CCmdDataStream::ValidityCheck(): wrong command type: 108"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThrownText([&] { CCmdDataStream packet(Packet(c.type, c.payload)); }), c.text);

  // A length without payload bytes is not read through.
  EXPECT_EQ(ThrownText([] { CCmdDataStream packet(CCommand(107, nullptr, 12)); }),
            "CCmdDataStream::ValidityCheck(): not enough data: 0");
}

TEST(DataStreamPacket, RawV1Packets)
{
  const Bytes raw = {0x17, 0x24, 107, 12, 0, 12, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0};
  const CCmdDataStream packet(raw.data(), raw.size());
  EXPECT_EQ(packet.GetStreamId(), 9u);
  EXPECT_EQ(packet.GetPacketId(), 5u);
  EXPECT_EQ(packet.GetHeaderOffset(), 5u);

  EXPECT_EQ(ThrownText([&] { CCmdDataStream p(raw.data(), 4); }), "CCmdDataStream(): not enough data: 4");
  EXPECT_EQ(ThrownText([&] { CCmdDataStream p(raw.data(), 16); }),
            "CCmdDataStream::ValidityCheck(): not enough data: 16");

  // Attached data is counted from the packet header, so the V1 header does not make up for it.
  const Bytes raw118 = {0x17, 0x24, 118, 20, 0, 16, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0, 1, 2};
  EXPECT_EQ(ThrownText([&] { CCmdDataStream p(raw118.data(), raw118.size()); }),
            "CCmdDataStream::AttachedDataValidityCheck(): buffer size (23) too small. Attached data size: 4 Header "
            "size: 16");
}

TEST(DataStreamPacket, WriterFillsWhatTheViewReads)
{
  for (uint16_t type : {107, 116, 118, 119})
  {
    const uint16_t fixed = CCmdDataStream::GetFixedHeaderSize(type);
    const bool doubleLayered = type == 118 || type == 119;
    const bool bucket = type == 116 || type == 119;
    const Bytes attached = {0xA1, 0xA2, 0xA3};
    const Bytes data = {0xD1, 0xD2};
    CCommand command(type);
    command.AllocateData(fixed + (doubleLayered ? attached.size() : 0) + data.size());
    CCmdDataStreamHeaderWriter writer(command);
    writer.SetHeaderLength(fixed);
    writer.SetStreamId(0x01020304);
    writer.SetPacketId(77);
    writer.SetSecondaryPacketId(77);
    writer.SetFlags(0x0010);
    writer.SetBucketIndex(5);
    writer.SetAttachedDataSize(doubleLayered ? static_cast<uint32_t>(attached.size()) : 0);
    size_t at = fixed;
    if (doubleLayered)
    {
      std::memcpy(command.GetData() + at, attached.data(), attached.size());
      at += attached.size();
    }
    std::memcpy(command.GetData() + at, data.data(), data.size());

    EXPECT_EQ(writer.GetHeaderLength(), fixed);
    EXPECT_EQ(writer.GetPacketId(), 77u);
    EXPECT_EQ(writer.GetFlags(), 0x0010);
    EXPECT_EQ(writer.GetBucketIndex(), bucket ? std::optional<uint32_t>(5) : std::nullopt);
    EXPECT_EQ(writer.GetAttachedDataSize(), doubleLayered ? 3u : 0u);

    const CCmdDataStream packet(command);
    EXPECT_EQ(packet.GetStreamId(), 0x01020304u) << type;
    EXPECT_EQ(packet.GetPacketId(), 77u);
    EXPECT_EQ(packet.GetSecondaryPacketId(), 77u);
    EXPECT_EQ(packet.GetFlags(), 0x0010);
    EXPECT_EQ(packet.GetBucketIndex(), bucket ? std::optional<uint32_t>(5) : std::nullopt);
    EXPECT_EQ(packet.GetAttachedDataSize(), doubleLayered ? 3u : 0u);
    EXPECT_EQ(Bytes(command.GetData() + packet.GetStreamDataOffset(), command.GetData() + command.length), data);
  }
}

TEST(DataStreamPacket, WriterSkipsFieldsTheTypeOrPayloadLacks)
{
  CCommand twelve(107);
  twelve.AllocateData(12);
  std::memset(twelve.GetData(), 0, 12);
  CCmdDataStreamHeaderWriter small(twelve);
  small.SetHeaderLength(16);
  small.SetExtensionByte(9); // no 13th byte to write to
  EXPECT_EQ(Bytes(twelve.GetData(), twelve.GetData() + 12), Bytes({16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  CCommand sixteen(107);
  sixteen.AllocateData(16);
  std::memset(sixteen.GetData(), 0, 16);
  CCmdDataStreamHeaderWriter extended(sixteen);
  extended.SetHeaderLength(12);
  extended.SetExtensionByte(9); // the header does not reach it
  EXPECT_EQ(sixteen.GetData()[12], 0);
  extended.SetHeaderLength(16);
  extended.SetExtensionByte(9);
  EXPECT_EQ(sixteen.GetData()[12], 9);

  CCommand layered(118);
  layered.AllocateData(16);
  std::memset(layered.GetData(), 0, 16);
  CCmdDataStreamHeaderWriter noBucket(layered);
  noBucket.SetBucketIndex(5);
  noBucket.SetSecondaryPacketId(6);
  EXPECT_FALSE(noBucket.GetBucketIndex());
  EXPECT_EQ(Bytes(layered.GetData(), layered.GetData() + 16), Bytes(16, 0));

  // A payload shorter than the fixed header: fields past its end are left alone.
  CCommand truncated(119);
  truncated.AllocateData(14);
  std::memset(truncated.GetData(), 0, 14);
  CCmdDataStreamHeaderWriter partial(truncated);
  partial.SetStreamId(1);
  partial.SetBucketIndex(2);
  partial.SetAttachedDataSize(3);
  EXPECT_EQ(partial.GetAttachedDataSize(), 0u);
  EXPECT_FALSE(partial.GetBucketIndex());
  EXPECT_EQ(truncated.GetData()[8], 1);

  CCommand none(107);
  CCmdDataStreamHeaderWriter absent(none);
  absent.SetStreamId(1);
  EXPECT_EQ(absent.GetHeaderLength(), 0);
  EXPECT_EQ(absent.GetPacketId(), 0u);

  CCommand other(108);
  other.AllocateData(24);
  CCmdDataStreamHeaderWriter wrongType(other);
  EXPECT_EQ(wrongType.GetFlags(), 0);
}

} // namespace DataStreamPacketTests
