#include "Core/Network/DadiVor/MicroTimerSource.h"

#include "Core/Helper/Stopwatch/MicroTimer.h"

namespace kxdadivor
{

MicroTimerSource DefaultMicroTimerSource()
{
  return []() -> std::unique_ptr<kxhelper::IMicroTimer> { return std::make_unique<kxhelper::MicroTimer>(); };
}

MicroTimerSource OrDefaultMicroTimerSource(MicroTimerSource source)
{
  return source ? std::move(source) : DefaultMicroTimerSource();
}

} // namespace kxdadivor
