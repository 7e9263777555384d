#include "Core/Helper/DataStream/CCmdDataStream.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"

#include <algorithm>
#include <string>

namespace kxhelper
{

CCmdDataStream::CCmdDataStream(const CCommand& command)
  // A command with a length but fewer bytes held is read only as far as its bytes go.
  : m_Bytes(command.GetData())
  , m_Size(static_cast<size_t>(std::min(command.length, command.GetAllocatedSize())))
  , m_Type(command.type)
{
  Decode(0);
}

CCmdDataStream::CCmdDataStream(const unsigned char* rawV1Packet, size_t size)
  : m_Bytes(rawV1Packet)
  , m_Size(size)
{
  if (size <= 4)
    throw CCmdDataStreamException("CCmdDataStream(): not enough data: " + std::to_string(size));
  m_Type = rawV1Packet[2];
  Decode(5);
}

uint16_t CCmdDataStream::GetFixedHeaderSize(uint16_t type)
{
  switch (type)
  {
  case CMD_DATA_STREAM:
    return 12;
  case CMD_DATA_STREAM_DOUBLE_LAYERED:
    return 16;
  case CMD_DATA_BUCKET_STREAM:
    return 20;
  case CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED:
    return 24;
  default:
    return 0xFFFF;
  }
}

void CCmdDataStream::ValidityCheck(size_t offset)
{
  if (!IsStreamCommandType(m_Type))
    throw CCmdDataStreamException("CCmdDataStream::ValidityCheck(): wrong command type: " + std::to_string(m_Type));
  const size_t fixed = GetFixedHeaderSize(m_Type);
  if (m_Size < offset + fixed || LittleEndian::ReadU16(m_Bytes + offset) < fixed)
    throw CCmdDataStreamException("CCmdDataStream::ValidityCheck(): not enough data: " + std::to_string(m_Size));
}

void CCmdDataStream::AttachedDataValidityCheck()
{
  // Counted from the header start, so that a raw packet's V1 header is not taken for data.
  if (m_Size - m_Offset < uint64_t(m_HeaderLength) + m_AttachedSize)
    throw CCmdDataStreamException("CCmdDataStream::AttachedDataValidityCheck(): buffer size (" +
                                  std::to_string(m_Size) + ") too small. Attached data size: " +
                                  std::to_string(m_AttachedSize) + " Header size: " + std::to_string(m_HeaderLength));
}

void CCmdDataStream::Decode(size_t offset)
{
  ValidityCheck(offset);
  m_Offset = offset;
  const unsigned char* header = m_Bytes + offset;
  m_HeaderLength = LittleEndian::ReadU16(header);
  m_Flags = LittleEndian::ReadU16(header + 2);
  m_PacketId = LittleEndian::ReadU32(header + 4);
  m_StreamId = LittleEndian::ReadU32(header + 8);
  m_SecondaryPacketId = m_PacketId;
  switch (m_Type)
  {
  case CMD_DATA_STREAM:
    if ((m_Flags & ExtensionByteFlag) != 0 && m_Size - offset >= 16)
      m_ExtensionByte = header[12];
    break;
  case CMD_DATA_STREAM_DOUBLE_LAYERED:
    m_AttachedSize = LittleEndian::ReadU32(header + 12);
    break;
  case CMD_DATA_BUCKET_STREAM:
    m_BucketIndex = LittleEndian::ReadU32(header + 12);
    m_SecondaryPacketId = LittleEndian::ReadU32(header + 16);
    break;
  case CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED:
    m_BucketIndex = LittleEndian::ReadU32(header + 12);
    m_SecondaryPacketId = LittleEndian::ReadU32(header + 16);
    m_AttachedSize = LittleEndian::ReadU32(header + 20);
    break;
  default:
    break;
  }
  AttachedDataValidityCheck();
}

} // namespace kxhelper
