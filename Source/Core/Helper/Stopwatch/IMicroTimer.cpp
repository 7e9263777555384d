#include "Core/Helper/Stopwatch/IMicroTimer.h"

namespace kxhelper
{

IMicroTimer::~IMicroTimer() = default;

} // namespace kxhelper
