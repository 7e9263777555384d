#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

namespace kxasyncwrapper
{

IDeadlineTimer::~IDeadlineTimer() = default;

} // namespace kxasyncwrapper
