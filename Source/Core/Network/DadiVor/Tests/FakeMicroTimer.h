#pragma once

#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/MicroTimerSource.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zeliotest
{
class ManualDeadlineTimerFactory;
}

namespace DadiVorTests
{

// A stopwatch on a clock the test controls. While the shared reason is not empty every checked
// measurement is unreliable with that reason, as when the wall clock jumps.
class FakeMicroTimer : public kxhelper::IMicroTimer
{
public:
  using Clock = std::function<int64_t()>; // microseconds

  explicit FakeMicroTimer(Clock clock, std::shared_ptr<std::wstring> unreliableReason = nullptr);

  void Start() override;
  int64_t GetElapsed() override;
  int64_t GetNow() override;
  kxhelper::MicroTimerResult GetCheckedElapsed() override;

  // Started timers on the clock.
  static kxdadivor::MicroTimerSource Source(Clock clock, std::shared_ptr<std::wstring> unreliableReason = nullptr);

private:
  Clock m_Clock;
  std::shared_ptr<std::wstring> m_UnreliableReason;
  int64_t m_Start = 0;
};

// Microseconds and 32-bit milliseconds of a manual timer factory's clock since its start, so
// that stopwatches, tick counts and timers of a test all move together.
FakeMicroTimer::Clock MicrosecondsOf(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock);
std::function<uint32_t()> TickCountOf(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock);

} // namespace DadiVorTests
