#pragma once

// The two stream headers in front of every framed command on a byte stream (little endian).
//   V1, 5 bytes:  17 24 | type u8 | length u16
//   V2, 24 bytes: 11 30 | type u16 | length u32 | commandNumber u32 | ackNumber u32 | flags u32 |
//                 dataOffset u32 (writers put 24; readers skip dataOffset - 24 extension bytes)

#include <cstdint>

namespace kxhelper
{

constexpr uint16_t StreamHeaderV1Magic = 0x2417;
constexpr uint16_t StreamHeaderV2Magic = 0x3011;
constexpr uint32_t StreamHeaderV1Size = 5;
constexpr uint32_t StreamHeaderV2Size = 24;
// Longest payload of one framed command, with either header.
constexpr uint32_t MaxFramedPayloadLength = 32768;
// Largest V2 dataOffset a reader accepts.
constexpr uint32_t MaxStreamHeaderDataOffset = 16384;

// V2 flag bits.
constexpr uint32_t StreamHeaderV2CommandNumberValid = 0x01;
constexpr uint32_t StreamHeaderV2AckNumberValid = 0x02;
constexpr uint32_t StreamHeaderV2QueueBit = 0x04;
constexpr uint32_t StreamHeaderV2FirstSegment = 0x08;
constexpr uint32_t StreamHeaderV2LastSegment = 0x10;

// The fields a reader found in front of a command; a V1 header leaves the V2-only fields 0.
struct StreamHeader
{
  uint16_t magic = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint32_t commandNumber = 0;
  uint32_t ackNumber = 0;
  uint32_t flags = 0;
  uint32_t dataOffset = 0;
};

} // namespace kxhelper
