#pragma once

// The stream-header fields handed out with each command the reader cuts out of a byte stream,
// laid out like the 24-byte V2 header. After a V1 header only the magic, the type and the length
// are set; consumers tell the two apart by the magic.

#include <cstdint>

namespace kxdadivor
{

struct CCommandHeader
{
  // The two magic bytes as read, first byte first: 0x17 0x24 (V1) or 0x11 0x30 (V2).
  uint8_t magicCode[2] = {0, 0};
  uint16_t commandType = 0;
  uint32_t length = 0;
  uint32_t commandNumber = 0;
  uint32_t ackNumber = 0;
  uint32_t flags = 0;
  uint32_t dataOffset = 0;

  bool IsV1() const { return magicCode[0] == 0x17 && magicCode[1] == 0x24; }
  bool IsV2() const { return magicCode[0] == 0x11 && magicCode[1] == 0x30; }
};

static_assert(sizeof(CCommandHeader) == 24, "laid out like the V2 stream header");

} // namespace kxdadivor
