#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Clock/TimeOfDay.h"

namespace kxdadivor
{

UdpClock DefaultTickClock()
{
  return [] { return kxhelper::GetTickCountMs(); };
}

UdpClock DefaultMicrosecondClock()
{
  return [] { return static_cast<uint64_t>(kxhelper::GetTimeOfDayMicroseconds()); };
}

} // namespace kxdadivor
