#pragma once

// A command as it travels over a connection: a 16-bit type (CommandTypes.h) and an opaque payload,
// plus sending attributes that never go on the wire. On a byte stream each one follows a V1 or V2
// stream header (StreamHeader.h); the payload of a scrambled type goes out through BitScramble.
//
// A plain value without locking. `type` and `length` are open fields, as the receivers fill them
// before AllocateData; the payload buffer is the command's own. When `length` is larger than the
// payload held (SetData with a length but no bytes), the writers put zero bytes in place of the
// missing ones so that the header never announces bytes that do not follow.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace kxhelper
{

class IByteSink;
class ICCommandAttachment;

class CCommand
{
public:
  // Segment bits of `segmentFlags`; bits 3 to 7 are left alone by every operation here.
  static constexpr uint8_t SegmentFirst = 0x01;
  static constexpr uint8_t SegmentLast = 0x02;
  static constexpr uint8_t SegmentQueueBit = 0x04;
  static constexpr uint8_t SegmentDefault = SegmentFirst | SegmentLast;
  static constexpr uint32_t DefaultPriority = 136; // GWP_StandardDeflate

  // Type 0, no payload, priority 136, segment flags 3, stream class 0, no attachment.
  CCommand();
  explicit CCommand(uint16_t commandType);
  // A copy of the bytes (none when data is null or length 0).
  CCommand(uint16_t commandType, const void* data, uint64_t dataLength);

  // Own copy of the payload; the attachment is cloned.
  CCommand(const CCommand& other);
  CCommand& operator=(const CCommand& other);
  // Takes everything; the source is left as after SetData(0, nullptr, 0).
  CCommand(CCommand&& other) noexcept;
  CCommand& operator=(CCommand&& other) noexcept;
  ~CCommand();

  // Sets type and length and copies the bytes when both pointer and length are non-zero
  // (otherwise no payload is kept, even with a non-zero length); priority 136, segment flags 3,
  // no attachment; streamClass stays.
  void SetData(uint16_t commandType, const void* data, uint64_t dataLength);
  // Drops the old payload and allocates an uninitialised one of `dataLength` bytes, or of the
  // current `length` when 0 is passed (a non-zero argument becomes `length`). Returns the size,
  // 0 when nothing was allocated.
  uint64_t AllocateData(uint64_t dataLength = 0);
  // The payload bytes (GetAllocatedSize of them), null when there are none.
  unsigned char* GetData() { return m_Payload.get(); }
  const unsigned char* GetData() const { return m_Payload.get(); }
  uint64_t GetAllocatedSize() const { return m_Allocated; }

  uint8_t GetSegmentFlags() const { return segmentFlags; }
  void SetSegmentFlags(uint8_t flags) { segmentFlags = flags; }
  bool IsQueueBitSet() const { return (segmentFlags & SegmentQueueBit) != 0; }
  // The V2 flag bits 2 (queue), 3 (first) and 4 (last) of the segment bits.
  uint32_t GetV2SegmentFlags() const;
  // Replaces segment bits 0 to 2 from V2 flag bits 3, 4 and 2; keeps bits 3 to 7.
  void SetSegmentFlagsFromV2(uint32_t v2Flags);
  uint64_t GetV1FramedSize() const { return length + 5; }
  // Types 57 and 117 go into the protected UDP command buffer.
  bool UsesProtectedUdpBuffer() const;

  // Writers. None checks the V1 limits (type <= 255, length <= 32768): the callers keep them.
  static void PushHeaderInStreambufV1(IByteSink& sink, uint16_t commandType, uint64_t dataLength);
  static void PushHeaderInStreambufV2(IByteSink& sink, uint16_t commandType, uint32_t dataLength,
                                      uint32_t commandNumber, uint32_t ackNumber, uint32_t flags);
  // The payload, scrambled when the type asks for it; the command itself is not altered.
  void WritePayloadToStreambuf(IByteSink& sink) const;
  void WriteV1FramedToStreambuf(IByteSink& sink) const;
  // Reserves length + 5 bytes first, then writes as WriteV1FramedToStreambuf.
  void WriteV1FramedToSendBuffer(IByteSink& buffer) const;
  // Appends the payload to the vector and scrambles exactly the appended bytes when the type asks.
  void AppendPayload(std::vector<unsigned char>& bytes) const;

  // "CCMD: <type> (<name>), size = <length> prio = <priority name>" at level 100.
  void LogCommand() const;

  uint16_t type = 0;
  uint64_t length = 0;

private:
  void ResetAttributes();
  // Writes `length` payload bytes (zeros for any the buffer lacks) to the sink, unscrambled.
  void WriteRawPayload(IByteSink& sink) const;

  std::unique_ptr<unsigned char[]> m_Payload;
  uint64_t m_Allocated = 0;

public:
  uint32_t priority = DefaultPriority;
  boost::shared_ptr<ICCommandAttachment> attachment;
  uint8_t streamClass = 0;
  uint8_t segmentFlags = SegmentDefault;
};

} // namespace kxhelper
