#include "Core/Helper/Stopwatch/RuntimeCounter.h"

#include "Core/Helper/Clock/TickCount.h"

#include <atomic>

namespace kxhelper
{

namespace RuntimeCounterDetail
{
std::atomic<std::uint32_t> s_RuntimeStart{static_cast<std::uint32_t>(GetMonotonicSeconds())};
} // namespace RuntimeCounterDetail

void ResetRuntimeStart()
{
  RuntimeCounterDetail::s_RuntimeStart = static_cast<std::uint32_t>(GetMonotonicSeconds());
}

std::uint64_t GetMonotonicSeconds()
{
  return GetTickCountMs() / 1000u;
}

std::uint32_t GetRuntimeStart()
{
  return RuntimeCounterDetail::s_RuntimeStart.load();
}

} // namespace kxhelper
