#include "Core/Helper/Stopwatch/MicroTimer.h"

#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Clock/TimeOfDay.h"

#include <boost/format.hpp>

namespace kxhelper
{

namespace MicroTimerDetail
{
// The tick count has millisecond steps (and coarser ones on some systems); 16 ms covers them.
constexpr std::int64_t MaxClockDifference = 16000;
} // namespace MicroTimerDetail

MicroTimer::MicroTimer()
  : MicroTimer(&GetTimeOfDayMicroseconds, &GetTickCountMs)
{
}

MicroTimer::MicroTimer(WallClock wallClock, TickClock tickClock)
  : m_WallClock(wallClock)
  , m_TickClock(tickClock)
{
  Start();
}

void MicroTimer::Start()
{
  m_StartTime = m_WallClock();
  m_StartTick = m_TickClock();
}

std::int64_t MicroTimer::GetElapsed()
{
  return m_WallClock() - m_StartTime;
}

std::int64_t MicroTimer::GetNow()
{
  return m_WallClock();
}

MicroTimerResult MicroTimer::GetCheckedElapsed()
{
  const std::int64_t now = m_WallClock();
  const std::uint64_t tick = m_TickClock();
  return Check(m_StartTime, m_StartTick, now, tick);
}

MicroTimerResult MicroTimer::Check(std::int64_t startTime, std::uint64_t startTick, std::int64_t endTime,
                                   std::uint64_t endTick)
{
  const std::int64_t highRes = endTime - startTime;
  const std::int64_t lowRes = static_cast<std::int64_t>((endTick - startTick) * 1000u);
  MicroTimerResult result;
  if (startTime == 0)
  {
    result.message = L"not started";
    return result;
  }
  if (endTime < startTime)
  {
    result.value = lowRes;
    result.message = (boost::wformat(L"not monotonic start %1% > end %2%") % startTime % endTime).str();
    return result;
  }
  const std::int64_t difference = highRes > lowRes ? highRes - lowRes : lowRes - highRes;
  if (difference <= MicroTimerDetail::MaxClockDifference)
  {
    result.value = highRes;
    result.valid = true;
    return result;
  }
  result.value = lowRes;
  result.message = (boost::wformat(L"difference highres %1% to lowres %2% too large") % highRes % lowRes).str();
  return result;
}

} // namespace kxhelper
