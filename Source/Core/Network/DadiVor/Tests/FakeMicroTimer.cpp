#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"

#include "TestSupport/ManualDeadlineTimerFactory.h"

namespace DadiVorTests
{

FakeMicroTimer::FakeMicroTimer(Clock clock, std::shared_ptr<std::wstring> unreliableReason)
  : m_Clock(std::move(clock))
  , m_UnreliableReason(std::move(unreliableReason))
{
  Start();
}

void FakeMicroTimer::Start()
{
  m_Start = m_Clock();
}

int64_t FakeMicroTimer::GetElapsed()
{
  return m_Clock() - m_Start;
}

int64_t FakeMicroTimer::GetNow()
{
  return m_Clock();
}

kxhelper::MicroTimerResult FakeMicroTimer::GetCheckedElapsed()
{
  kxhelper::MicroTimerResult result;
  result.value = GetElapsed();
  result.valid = !m_UnreliableReason || m_UnreliableReason->empty();
  if (!result.valid)
    result.message = *m_UnreliableReason;
  return result;
}

kxdadivor::MicroTimerSource FakeMicroTimer::Source(Clock clock, std::shared_ptr<std::wstring> unreliableReason)
{
  return [clock, unreliableReason]() -> std::unique_ptr<kxhelper::IMicroTimer> {
    return std::make_unique<FakeMicroTimer>(clock, unreliableReason);
  };
}

FakeMicroTimer::Clock MicrosecondsOf(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
{
  // The stopwatches start from the clock's start, which is not 0 (a real stopwatch at 0 counts
  // as never started).
  return [clock]() -> int64_t {
    return (clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_microseconds() + 1000000;
  };
}

std::function<uint32_t()> TickCountOf(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
{
  return [clock]() -> uint32_t {
    return static_cast<uint32_t>(
        (clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
  };
}

} // namespace DadiVorTests
