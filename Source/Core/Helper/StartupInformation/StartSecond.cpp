#include "Core/Helper/StartupInformation/StartSecond.h"

#include "Core/Helper/Clock/TickCount.h"

#include <atomic>

namespace kxhelper
{

namespace StartSecondDetail
{

std::atomic<uint64_t> g_StartSecond{0};

} // namespace StartSecondDetail

uint64_t GetTickCountSeconds()
{
  return GetTickCountMs() / 1000;
}

void SetStartSecond()
{
  StartSecondDetail::g_StartSecond.store(GetTickCountSeconds());
}

uint64_t GetStartSecond()
{
  return StartSecondDetail::g_StartSecond.load();
}

} // namespace kxhelper
