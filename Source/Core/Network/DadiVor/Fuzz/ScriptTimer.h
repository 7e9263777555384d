#pragma once

// A stopwatch on a harness's script clock, so that runs repeat exactly. With jumps, odd times
// stand for a clock that jumped: the checked elapsed time is then not valid.

#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Helper/Stopwatch/MicroTimerResult.h"

#include <cstdint>

namespace kxdadivorfuzz
{

class ScriptTimer : public kxhelper::IMicroTimer
{
public:
  explicit ScriptTimer(const int64_t& clock, bool oddTimesJump = false)
    : m_Clock(clock)
    , m_Start(clock)
    , m_OddTimesJump(oddTimesJump)
  {
  }
  void Start() override { m_Start = m_Clock; }
  int64_t GetElapsed() override { return m_Clock - m_Start; }
  int64_t GetNow() override { return m_Clock; }
  kxhelper::MicroTimerResult GetCheckedElapsed() override
  {
    kxhelper::MicroTimerResult result;
    result.value = GetElapsed();
    result.valid = !m_OddTimesJump || (m_Clock & 1) == 0;
    if (!result.valid)
      result.message = L"jumped";
    return result;
  }

private:
  const int64_t& m_Clock;
  int64_t m_Start;
  const bool m_OddTimesJump;
};

} // namespace kxdadivorfuzz
