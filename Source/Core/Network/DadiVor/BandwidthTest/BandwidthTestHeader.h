#pragma once

// The 32-byte header at the front of every CMD_BANDWIDTH_TEST payload (little endian):
//   0 u16 headerLength (32)   2 u16 testType   4 u8 isResponse   5..7 reserved
//   8 u32 trainPosition       12 u32 sequenceNumber              16..23 reserved
//   24 u64 elapsedMicroseconds
// One reader and one writer serve every test, so the layout lives only here.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

struct BandwidthTestHeader
{
  static constexpr uint16_t Size = 32;
  // trainPosition of the packets of a capacity train.
  static constexpr uint32_t TrainMiddle = 0;
  static constexpr uint32_t TrainFirst = 1;
  static constexpr uint32_t TrainLast = 2;

  // headerLength 32, everything else 0.
  BandwidthTestHeader();

  // The fields of the first 32 bytes; nothing when fewer bytes are given.
  static std::optional<BandwidthTestHeader> Read(const unsigned char* bytes, std::size_t size);
  // Writes 32 bytes, the reserved ones 0.
  void Write(unsigned char* bytes) const;
  // A CMD_BANDWIDTH_TEST command whose payload is this header padded with zero bytes to
  // payloadSize (never shorter than the header).
  kxhelper::CCommand ToCommand(uint32_t payloadSize = Size) const;

  uint16_t headerLength = Size;
  uint16_t testType = 0;
  uint8_t isResponse = 0;
  uint32_t trainPosition = 0;
  uint32_t sequenceNumber = 0;
  uint64_t elapsedMicroseconds = 0;
};

} // namespace kxdadivor
