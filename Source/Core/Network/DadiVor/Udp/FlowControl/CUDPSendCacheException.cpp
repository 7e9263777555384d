#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCacheException.h"

#include <utility>

namespace kxdadivor
{

CUDPSendCacheException::CUDPSendCacheException(std::wstring message, int32_t code)
  : m_Message(std::move(message))
  , m_Code(code)
{
}

} // namespace kxdadivor
