#pragma once

// The 24-byte routing header at the start of every routed-command chunk (the payload of a framed
// command of type 60), all fields little endian:
//   0 headerLength u16 (24) | 2 CommandType u16 | 4 SenderID u32 | 8 TargetID u32 |
//   12 CommandID u32 | 16 lengthOfData u16 | 18 offsetToData u16 | 20 flags u16 | 22 reserved u16
// The chunk bytes start at headerLength + offsetToData.

#include <cstdint>

namespace kxhelper
{

struct tRouterCmd
{
  static constexpr uint16_t Size = 24;

  // CommandType: what the content of a routed command is.
  static constexpr uint16_t ContentBCommand = 1;  // one serialized binary command
  static constexpr uint16_t ContentCCommand = 2;  // one framed-command record
  static constexpr uint16_t ContentCCommands = 3; // any number of framed-command records

  // flags
  static constexpr uint16_t FirstChunk = 0x0001;
  static constexpr uint16_t LastChunk = 0x0002;
  // The sender waits for a result: routers that cannot deliver report back.
  static constexpr uint16_t SenderWaits = 0x0004;
  // The final receiver answers with an acknowledgement.
  static constexpr uint16_t AnswerWithAck = 0x0008;

  uint16_t headerLength = Size;
  uint16_t CommandType = 0;
  uint32_t SenderID = 0;
  uint32_t TargetID = 0;
  uint32_t CommandID = 0;
  uint16_t lengthOfData = 0;
  uint16_t offsetToData = 0;
  uint16_t flags = 0;
  uint16_t reserved = 0;

  // Reads the 24 bytes at the pointer (any alignment); the caller checks that they are there.
  static tRouterCmd Read(const unsigned char* bytes);
  // Writes the 24 bytes at the pointer (any alignment).
  void Write(unsigned char* bytes) const;
};

} // namespace kxhelper
