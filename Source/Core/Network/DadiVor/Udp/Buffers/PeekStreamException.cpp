#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamException.h"

namespace kxdadivor
{

PeekStreamException::PeekStreamException(const std::string& message)
  : kxstd::CException(message)
{
}

} // namespace kxdadivor
