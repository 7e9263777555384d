#pragma once

#include "Core/Helper/Stopwatch/MicroTimerResult.h"

#include <cstdint>

namespace kxhelper
{

class IMicroTimer
{
public:
  virtual ~IMicroTimer();

  virtual void Start() = 0;
  virtual std::int64_t GetElapsed() = 0;
  virtual std::int64_t GetNow() = 0;
  virtual MicroTimerResult GetCheckedElapsed() = 0;
};

} // namespace kxhelper
