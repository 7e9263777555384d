#include "Core/Network/DadiVor/SteadyMicroClock.h"

#include <chrono>

namespace kxdadivor
{

uint64_t GetSteadyMicroseconds()
{
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

SteadyMicroClock DefaultSteadyMicroClock()
{
  return &GetSteadyMicroseconds;
}

} // namespace kxdadivor
