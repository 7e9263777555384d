#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"

namespace kxasyncwrapper
{

IRecurringTimer::~IRecurringTimer() = default;

} // namespace kxasyncwrapper
