#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

#include <algorithm>

namespace CCmdDataStreamHeaderWriterDetail
{

uint32_t Get(const unsigned char* field, int width)
{
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | field[i];
  return value;
}

void Put(unsigned char* field, int width, uint32_t value)
{
  for (int i = 0; i < width; ++i)
    field[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace CCmdDataStreamHeaderWriterDetail

CCmdDataStreamHeaderWriter::CCmdDataStreamHeaderWriter(kxhelper::CCommand& command) : m_Type(command.type)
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
    CCmdDataStreamHeaderWriterDetail::Put(m_StreamId, 4, streamId);
}

uint16_t CCmdDataStreamHeaderWriter::GetFlags() const
{
  return m_Flags ? static_cast<uint16_t>(CCmdDataStreamHeaderWriterDetail::Get(m_Flags, 2)) : 0;
}

void CCmdDataStreamHeaderWriter::SetFlags(uint16_t flags)
{
  if (m_Flags)
    CCmdDataStreamHeaderWriterDetail::Put(m_Flags, 2, flags);
}

uint32_t CCmdDataStreamHeaderWriter::GetPacketId() const
{
  return m_PacketId ? CCmdDataStreamHeaderWriterDetail::Get(m_PacketId, 4) : 0;
}

void CCmdDataStreamHeaderWriter::SetPacketId(uint32_t packetId)
{
  if (m_PacketId)
    CCmdDataStreamHeaderWriterDetail::Put(m_PacketId, 4, packetId);
}

void CCmdDataStreamHeaderWriter::SetSecondaryPacketId(uint32_t packetId)
{
  if (m_SecondaryPacketId)
    CCmdDataStreamHeaderWriterDetail::Put(m_SecondaryPacketId, 4, packetId);
}

std::optional<uint32_t> CCmdDataStreamHeaderWriter::GetBucketIndex() const
{
  if (!m_BucketIndex)
    return std::nullopt;
  return CCmdDataStreamHeaderWriterDetail::Get(m_BucketIndex, 4);
}

void CCmdDataStreamHeaderWriter::SetBucketIndex(uint32_t bucketIndex)
{
  if (m_BucketIndex)
    CCmdDataStreamHeaderWriterDetail::Put(m_BucketIndex, 4, bucketIndex);
}

uint32_t CCmdDataStreamHeaderWriter::GetAttachedDataSize() const
{
  return m_AttachedSize ? CCmdDataStreamHeaderWriterDetail::Get(m_AttachedSize, 4) : 0;
}

void CCmdDataStreamHeaderWriter::SetAttachedDataSize(uint32_t size)
{
  if (m_AttachedSize)
    CCmdDataStreamHeaderWriterDetail::Put(m_AttachedSize, 4, size);
}

void CCmdDataStreamHeaderWriter::SetExtensionByte(uint8_t value)
{
  if (m_ExtensionByte && GetHeaderLength() >= 16)
    *m_ExtensionByte = value;
}

uint16_t CCmdDataStreamHeaderWriter::GetHeaderLength() const
{
  return m_HeaderLength ? static_cast<uint16_t>(CCmdDataStreamHeaderWriterDetail::Get(m_HeaderLength, 2)) : 0;
}

void CCmdDataStreamHeaderWriter::SetHeaderLength(uint16_t length)
{
  if (m_HeaderLength)
    CCmdDataStreamHeaderWriterDetail::Put(m_HeaderLength, 2, length);
}
