#pragma once

#include "Core/Helper/Stopwatch/IMicroTimer.h"

#include <cstdint>

namespace kxhelper
{

// Measures microseconds with the wall clock and cross-checks each checked measurement against
// the monotonic millisecond tick count, so that a measurement spoilt by a clock change shows.
// Not shared between threads.
class MicroTimer : public IMicroTimer
{
public:
  using WallClock = std::int64_t (*)();  // microseconds
  using TickClock = std::uint64_t (*)(); // milliseconds

  // Running from construction. The clocks default to GetTimeOfDayMicroseconds and
  // GetTickCountMs; tests pass their own.
  MicroTimer();
  MicroTimer(WallClock wallClock, TickClock tickClock);

  void Start() override;
  std::int64_t GetElapsed() override;
  std::int64_t GetNow() override;
  MicroTimerResult GetCheckedElapsed() override;

  // The check itself: start and end of both clocks. Valid when they differ by at most 16 ms.
  static MicroTimerResult Check(std::int64_t startTime, std::uint64_t startTick, std::int64_t endTime,
                                std::uint64_t endTick);

private:
  WallClock m_WallClock;
  TickClock m_TickClock;
  std::int64_t m_StartTime = 0; // 0: not started
  std::uint64_t m_StartTick = 0;
};

} // namespace kxhelper
