#pragma once

// The last 16 samples of one bandwidth test, filtered and graded: samples far from the median
// (an eighth of it or less, eight times it or more) are outliers; the value is the mean of the
// others, and the quality grows with their number (1: one or two, 2: three to five, 3: six or
// more). Thread-safe.

#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestResult.h"

#include <boost/circular_buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kxdadivor
{

class CBandwidthTestStatistics
{
public:
  static constexpr std::size_t MaxSamples = 16;

  CBandwidthTestStatistics();

  // Adds the sample (the oldest falls out of a full ring) and recalculates.
  void AddSample(uint32_t sample);
  void Recalculate();
  // The current value, quality and last sample under the given test type.
  BandwidthTestResult GetResult(uint32_t testType);
  bool HasResult();
  std::size_t GetSampleCount();

private:
  void RecalculateLocked();

  std::mutex m_Mutex;
  boost::circular_buffer<uint32_t> m_Samples;
  uint32_t m_Value = 0;
  int32_t m_Quality = 0;
  uint32_t m_LastValue = 0;
};

} // namespace kxdadivor
