#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

namespace kxasyncwrapper
{

IDeadlineTimerFactory::~IDeadlineTimerFactory() = default;

} // namespace kxasyncwrapper
