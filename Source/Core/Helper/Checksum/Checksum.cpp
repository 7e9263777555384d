#include "Core/Helper/Checksum/Checksum.h"

#include "Platform/IPP/IppsCRC.h"

#include <algorithm>
#include <limits>

namespace kxhelper
{

// The kit takes lengths of int and u32; longer buffers go through in pieces, which both CRCs
// allow because the register is passed on from piece to piece.
uint32_t Crc32(const unsigned char* data, uint64_t length)
{
  Ipp32u crc = 0;
  if (data == nullptr)
    return crc;
  constexpr uint64_t piece = static_cast<uint64_t>(std::numeric_limits<int>::max());
  while (length > 0)
  {
    const uint64_t n = std::min(length, piece);
    ippsCRC32_8u(data, static_cast<int>(n), &crc);
    data += n;
    length -= n;
  }
  return crc;
}

uint32_t Crc32C(const unsigned char* data, uint64_t length)
{
  Ipp32u crc = 0;
  if (data == nullptr)
    return crc;
  constexpr uint64_t piece = std::numeric_limits<Ipp32u>::max();
  while (length > 0)
  {
    const uint64_t n = std::min(length, piece);
    ippsCRC32C_8u(data, static_cast<Ipp32u>(n), &crc);
    data += n;
    length -= n;
  }
  return crc;
}

void InitChecksumState(uint32_t& state)
{
  state = 0;
}

void FreeChecksumState(uint32_t& state)
{
}

} // namespace kxhelper
