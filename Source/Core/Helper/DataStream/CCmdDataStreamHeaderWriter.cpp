#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

#include <algorithm>

CCmdDataStreamHeaderWriter::CCmdDataStreamHeaderWriter(kxhelper::CCommand& command)
  : m_Type(command.type)
{
  using namespace kxhelper;
  unsigned char* payload = command.GetData();
  const uint64_t size = payload ? std::min(command.length, command.GetAllocatedSize()) : 0;
  // A field gets a pointer only when its bytes lie inside the payload.
  const auto field = [&](uint64_t offset, uint64_t width) -> unsigned char* {
    return offset + width <= size ? payload + offset : nullptr;
  };
  if (!IsStreamCommandType(m_Type))
    return;
  m_HeaderLength = field(0, 2);
  m_Flags = field(2, 2);
  m_PacketId = field(4, 4);
  m_StreamId = field(8, 4);
  switch (m_Type)
  {
  case CMD_DATA_STREAM:
    if (size >= 16)
      m_ExtensionByte = field(12, 1);
    break;
  case CMD_DATA_STREAM_DOUBLE_LAYERED:
    m_AttachedSize = field(12, 4);
    break;
  case CMD_DATA_BUCKET_STREAM:
    m_BucketIndex = field(12, 4);
    m_SecondaryPacketId = field(16, 4);
    break;
  case CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED:
    m_BucketIndex = field(12, 4);
    m_SecondaryPacketId = field(16, 4);
    m_AttachedSize = field(20, 4);
    break;
  default:
    break;
  }
}

void CCmdDataStreamHeaderWriter::SetStreamId(uint32_t streamId)
{
  if (m_StreamId)
    kxhelper::LittleEndian::WriteU32(m_StreamId, streamId);
}

uint16_t CCmdDataStreamHeaderWriter::GetFlags() const
{
  return m_Flags ? kxhelper::LittleEndian::ReadU16(m_Flags) : 0;
}

void CCmdDataStreamHeaderWriter::SetFlags(uint16_t flags)
{
  if (m_Flags)
    kxhelper::LittleEndian::WriteU16(m_Flags, flags);
}

uint32_t CCmdDataStreamHeaderWriter::GetPacketId() const
{
  return m_PacketId ? kxhelper::LittleEndian::ReadU32(m_PacketId) : 0;
}

void CCmdDataStreamHeaderWriter::SetPacketId(uint32_t packetId)
{
  if (m_PacketId)
    kxhelper::LittleEndian::WriteU32(m_PacketId, packetId);
}

void CCmdDataStreamHeaderWriter::SetSecondaryPacketId(uint32_t packetId)
{
  if (m_SecondaryPacketId)
    kxhelper::LittleEndian::WriteU32(m_SecondaryPacketId, packetId);
}

std::optional<uint32_t> CCmdDataStreamHeaderWriter::GetBucketIndex() const
{
  if (!m_BucketIndex)
    return std::nullopt;
  return kxhelper::LittleEndian::ReadU32(m_BucketIndex);
}

void CCmdDataStreamHeaderWriter::SetBucketIndex(uint32_t bucketIndex)
{
  if (m_BucketIndex)
    kxhelper::LittleEndian::WriteU32(m_BucketIndex, bucketIndex);
}

uint32_t CCmdDataStreamHeaderWriter::GetAttachedDataSize() const
{
  return m_AttachedSize ? kxhelper::LittleEndian::ReadU32(m_AttachedSize) : 0;
}

void CCmdDataStreamHeaderWriter::SetAttachedDataSize(uint32_t size)
{
  if (m_AttachedSize)
    kxhelper::LittleEndian::WriteU32(m_AttachedSize, size);
}

void CCmdDataStreamHeaderWriter::SetExtensionByte(uint8_t value)
{
  if (m_ExtensionByte && GetHeaderLength() >= 16)
    *m_ExtensionByte = value;
}

uint16_t CCmdDataStreamHeaderWriter::GetHeaderLength() const
{
  return m_HeaderLength ? kxhelper::LittleEndian::ReadU16(m_HeaderLength) : 0;
}

void CCmdDataStreamHeaderWriter::SetHeaderLength(uint16_t length)
{
  if (m_HeaderLength)
    kxhelper::LittleEndian::WriteU16(m_HeaderLength, length);
}
