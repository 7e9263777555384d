#pragma once

#include <cstdint>

namespace kxdadivor
{

// One measurement of a bandwidth test as the estimator reports it.
struct BandwidthTestResult
{
  // Quality of a capacity test that gave up on a link too slow to measure.
  static constexpr int32_t QualityAborted = -2;

  uint32_t testType = 0;  // 1 capacity, 2 round-trip time
  uint32_t value = 0;     // filtered average: kbit/s or microseconds; 0 when there is none
  int32_t quality = 0;    // 0 no result, 1 to 3 by the number of consistent samples, or aborted
  uint32_t lastValue = 0; // the most recent sample
};

} // namespace kxdadivor
