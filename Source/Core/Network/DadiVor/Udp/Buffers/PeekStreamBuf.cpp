#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamBuf.h"

#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamException.h"

namespace kxdadivor
{

const unsigned char* PeekStreamBuf::Peek(std::size_t n) const
{
  const char* begin = pptr();
  const char* end = epptr();
  if (end < begin)
  {
    throw PeekStreamException("invalid output sequence size");
  }
  if (static_cast<std::size_t>(end - begin) < n)
  {
    throw PeekStreamException("output sequence too short");
  }
  return reinterpret_cast<const unsigned char*>(begin);
}

} // namespace kxdadivor
