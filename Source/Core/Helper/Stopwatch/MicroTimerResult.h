#pragma once

#include <cstdint>
#include <string>

namespace kxhelper
{

// A checked measurement: the value in microseconds, whether both clocks agreed, and why not.
struct MicroTimerResult
{
  std::int64_t value = 0;
  bool valid = false;
  std::wstring message; // empty when valid
};

} // namespace kxhelper
