#include "Core/Helper/Clock/TimeOfDay.h"

#include <sys/time.h>

namespace kxhelper
{

std::int64_t GetTimeOfDayMicroseconds()
{
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + static_cast<std::int64_t>(now.tv_usec);
}

} // namespace kxhelper
