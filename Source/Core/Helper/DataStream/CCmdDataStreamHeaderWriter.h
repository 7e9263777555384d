#pragma once

// Fills the packet header (see CCmdDataStream.h) of a data-stream packet being built, over a
// framed command whose payload is already allocated to its final size. A field the type does not
// have (or that does not fit in the payload) is skipped: setters do nothing, getters give 0 or
// nothing.

#include <cstdint>
#include <optional>

namespace kxhelper
{
class CCommand;
}

class CCmdDataStreamHeaderWriter
{
public:
  explicit CCmdDataStreamHeaderWriter(kxhelper::CCommand& command);

  void SetStreamId(uint32_t streamId);
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  uint32_t GetPacketId() const;
  void SetPacketId(uint32_t packetId);
  void SetSecondaryPacketId(uint32_t packetId);
  std::optional<uint32_t> GetBucketIndex() const;
  void SetBucketIndex(uint32_t bucketIndex);
  uint32_t GetAttachedDataSize() const;
  void SetAttachedDataSize(uint32_t size);
  // Type 107 only, and only while headerLength is at least 16.
  void SetExtensionByte(uint8_t value);
  uint16_t GetHeaderLength() const;
  void SetHeaderLength(uint16_t length);

private:
  uint16_t m_Type = 0;
  unsigned char* m_HeaderLength = nullptr;
  unsigned char* m_Flags = nullptr;
  unsigned char* m_PacketId = nullptr;
  unsigned char* m_StreamId = nullptr;
  unsigned char* m_ExtensionByte = nullptr;
  unsigned char* m_BucketIndex = nullptr;
  unsigned char* m_SecondaryPacketId = nullptr;
  unsigned char* m_AttachedSize = nullptr;
};
