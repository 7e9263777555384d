#pragma once

// The read-only view of a data-stream packet: a framed command of type 107, 116, 118 or 119 whose
// payload starts with the packet header (little endian):
//   0 headerLength u16 | 2 flags u16 | 4 packetId u32 | 8 streamId u32 | then by type:
//   107: [12 extension byte, when flags bit 8 is set and 16 bytes are there]
//   118: 12 attachedSize u32
//   116: 12 bucketIndex u32 | 16 secondaryPacketId u32
//   119: 12 bucketIndex u32 | 16 secondaryPacketId u32 | 20 attachedSize u32
// After headerLength bytes come attachedSize bytes of attached data, then the stream bytes.
// The constructors validate the packet and throw kxhelper::CCmdDataStreamException when it is
// not one. The view does not copy: the bytes must outlive it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kxhelper
{

class CCommand;

class CCmdDataStream
{
public:
  static constexpr uint16_t ExtensionByteFlag = 0x0100;

  // The payload of a framed command.
  explicit CCmdDataStream(const CCommand& command);
  // A packet that still holds its 5-byte V1 header (type = byte 2); the header is read at 5.
  CCmdDataStream(const unsigned char* rawV1Packet, size_t size);

  uint32_t GetStreamId() const { return m_StreamId; }
  uint32_t GetPacketId() const { return m_PacketId; }
  uint16_t GetFlags() const { return m_Flags; }
  // The sender's packet number; a copy of the packet id for types 107 and 118.
  uint32_t GetSecondaryPacketId() const { return m_SecondaryPacketId; }
  std::optional<uint32_t> GetBucketIndex() const { return m_BucketIndex; }
  uint32_t GetAttachedDataSize() const { return m_AttachedSize; }
  uint16_t GetHeaderLength() const { return m_HeaderLength; }
  std::optional<uint8_t> GetExtensionByte() const { return m_ExtensionByte; }
  // Where the attached data and the stream bytes start, counted from the packet header.
  size_t GetAttachedDataOffset() const { return m_HeaderLength; }
  size_t GetStreamDataOffset() const { return size_t(m_HeaderLength) + m_AttachedSize; }
  uint16_t GetFixedHeaderSize() const { return GetFixedHeaderSize(m_Type); }
  // 12, 16, 20 or 24 by type; 0xFFFF for a type that is no data-stream packet.
  static uint16_t GetFixedHeaderSize(uint16_t type);

  uint16_t GetType() const { return m_Type; }
  // The buffer the view reads (for a raw packet, including the V1 header) and its size.
  const unsigned char* GetBytes() const { return m_Bytes; }
  size_t GetSize() const { return m_Size; }
  // Offset of the packet header in the buffer: 0, or 5 for a raw V1 packet.
  size_t GetHeaderOffset() const { return m_Offset; }

  // Type, size and headerLength; throws CCmdDataStreamException.
  void ValidityCheck(size_t offset);
  // headerLength + attachedSize bytes must lie in the buffer; throws CCmdDataStreamException.
  void AttachedDataValidityCheck();

private:
  void Decode(size_t offset);

  const unsigned char* m_Bytes = nullptr;
  size_t m_Size = 0;
  size_t m_Offset = 0;
  uint16_t m_Type = 0;
  uint32_t m_PacketId = 0;
  uint32_t m_StreamId = 0;
  uint16_t m_Flags = 0;
  uint32_t m_SecondaryPacketId = 0;
  std::optional<uint32_t> m_BucketIndex;
  uint32_t m_AttachedSize = 0;
  uint16_t m_HeaderLength = 0;
  std::optional<uint8_t> m_ExtensionByte;
};

} // namespace kxhelper
