#include "Core/Helper/Timer/IMicroTimer.h"

namespace kxhelper
{

IMicroTimer::~IMicroTimer() = default;

} // namespace kxhelper
