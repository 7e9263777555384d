#include "Core/Helper/CommandTypes/BitScramble.h"

#include "Core/Helper/Logging/Log.h"

namespace kxhelper
{

void BitScramble(unsigned char* bytes, size_t length)
{
  if (length == 0)
    return;
  // Walk from the end so each byte still sees its unrotated predecessor.
  const unsigned char lastLowBit = bytes[length - 1] & 0x01;
  for (size_t i = length - 1; i > 0; --i)
    bytes[i] = static_cast<unsigned char>((bytes[i] >> 1) | ((bytes[i - 1] & 0x01) << 7));
  bytes[0] = static_cast<unsigned char>((bytes[0] >> 1) | (lastLowBit << 7));
}

void BitDescramble(unsigned char* bytes, size_t length)
{
  if (length == 0)
    return;
  if (bytes == nullptr)
  {
    if (GetLogLevel() <= 400)
      Log(L"kxhelper::BitDescramble(): sData passed to be descrambled is NULL!", 400);
    return;
  }
  const unsigned char firstHighBit = bytes[0] >> 7;
  for (size_t i = 0; i + 1 < length; ++i)
    bytes[i] = static_cast<unsigned char>((bytes[i] << 1) | (bytes[i + 1] >> 7));
  bytes[length - 1] = static_cast<unsigned char>((bytes[length - 1] << 1) | firstHighBit);
}

} // namespace kxhelper
