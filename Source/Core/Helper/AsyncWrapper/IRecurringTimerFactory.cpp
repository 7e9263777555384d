#include "Core/Helper/AsyncWrapper/IRecurringTimerFactory.h"

#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"

namespace kxasyncwrapper
{

IRecurringTimerFactory::~IRecurringTimerFactory() = default;

} // namespace kxasyncwrapper
