#include "Core/Network/DadiVor/Udp/Connection/UdpControlContext.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

namespace kxdadivor
{

UdpControlContext UdpControlContext::WithDefaults() const
{
  UdpControlContext filled = *this;
  if (!filled.timers)
  {
    filled.timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService());
  }
  if (!filled.tickClock)
  {
    filled.tickClock = DefaultTickClock();
  }
  if (!filled.microsecondClock)
  {
    filled.microsecondClock = DefaultMicrosecondClock();
  }
  return filled;
}

} // namespace kxdadivor
