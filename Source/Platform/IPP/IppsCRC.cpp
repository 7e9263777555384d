#include "Platform/IPP/IppsCRC.h"

#include <zlib.h>

#include <array>

namespace IppsCRCDetail
{

using Table = std::array<std::array<Ipp32u, 256>, 8>;

// Slicing-by-8 tables: [0] is the byte-wise table, [k] advances a byte through k more zero bytes.
constexpr Table MakeCastagnoliTables()
{
  Table tables{};
  for (Ipp32u i = 0; i < 256; ++i)
  {
    Ipp32u value = i;
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1u) ? (value >> 1) ^ 0x82F63B78u : value >> 1;
    tables[0][i] = value;
  }
  for (size_t k = 1; k < 8; ++k)
  {
    for (size_t i = 0; i < 256; ++i)
      tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
  }
  return tables;
}

constexpr Table CastagnoliTables = MakeCastagnoliTables();

Ipp32u UpdateCastagnoli(Ipp32u crc, const Ipp8u* bytes, Ipp32u length)
{
  const Table& t = CastagnoliTables;
  while (length >= 8)
  {
    crc ^= Ipp32u(bytes[0]) | (Ipp32u(bytes[1]) << 8) | (Ipp32u(bytes[2]) << 16) | (Ipp32u(bytes[3]) << 24);
    crc = t[7][crc & 0xFFu] ^ t[6][(crc >> 8) & 0xFFu] ^ t[5][(crc >> 16) & 0xFFu] ^ t[4][crc >> 24] ^ t[3][bytes[4]] ^
          t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    bytes += 8;
    length -= 8;
  }
  while (length-- > 0)
    crc = (crc >> 8) ^ t[0][(crc ^ *bytes++) & 0xFFu];
  return crc;
}

} // namespace IppsCRCDetail

IppStatus ippsCRC32_8u(const Ipp8u* source, int length, Ipp32u* crc)
{
  if (source == nullptr || crc == nullptr)
    return ippStsNullPtrErr;
  if (length < 0)
    return ippStsSizeErr;
  *crc = static_cast<Ipp32u>(::crc32(*crc, source, static_cast<uInt>(length)));
  return ippStsNoErr;
}

IppStatus ippsCRC32C_8u(const Ipp8u* source, Ipp32u length, Ipp32u* crc)
{
  if (source == nullptr || crc == nullptr)
    return ippStsNullPtrErr;
  *crc = IppsCRCDetail::UpdateCastagnoli(*crc, source, length);
  return ippStsNoErr;
}
