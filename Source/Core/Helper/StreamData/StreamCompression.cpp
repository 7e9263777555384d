#include "Core/Helper/StreamData/StreamCompression.h"

namespace kxhelper
{

namespace StreamCompressionDetail
{

int FamilyOf(StreamCompression type)
{
  switch (type)
  {
  case 1:
    return 1;
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
    return 2;
  case 10:
    return 3;
  case 11:
  case 12:
    return 4;
  default:
    return 0;
  }
}

} // namespace StreamCompressionDetail

uint32_t GetSupportedStreamCompressions()
{
  const uint32_t zlib = 0x1FE; // types 1-8; zlib is always there
  const uint32_t lz4 = 1024;
  const uint32_t lzma = 6144;
  return zlib | lz4 | lzma;
}

bool IsSameCompressionFamily(StreamCompression first, StreamCompression second)
{
  return StreamCompressionDetail::FamilyOf(first) == StreamCompressionDetail::FamilyOf(second);
}

std::wstring StreamCompressionToString(StreamCompression type)
{
  switch (type)
  {
  case StreamCompressionType::None:
    return L"None";
  case StreamCompressionType::ZLibLevel9:
    return L"ZLibLevel9";
  case StreamCompressionType::ZLibLevel6:
    return L"ZLibLevel6";
  case StreamCompressionType::ZLibLevel3:
    return L"ZLibLevel3";
  case StreamCompressionType::ZLibLevel3RLE:
    return L"ZLibLevel3RLE";
  case StreamCompressionType::ZLibLevel1:
    return L"ZLibLevel1";
  case StreamCompressionType::ZLibLevel1RLE:
    return L"ZLibLevel1RLE";
  case StreamCompressionType::ZLibLevel0:
    return L"ZLibLevel0";
  case StreamCompressionType::LZ4:
    return L"LZ4";
  case StreamCompressionType::LzmaGood:
    return L"LzmaGood";
  case StreamCompressionType::LzmaFast:
    return L"LzmaFast";
  default:
    return std::to_wstring(type);
  }
}

} // namespace kxhelper
