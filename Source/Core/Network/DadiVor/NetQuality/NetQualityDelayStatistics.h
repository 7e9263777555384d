#pragma once

// Running count, mean and variance of one-way delays (milliseconds, as signed differences of two
// run clocks): the jitter of a direction is the square root of the variance. The update is
// boost.accumulators' immediate variance: for the n-th value x, mean' = ((n-1) mean + x) / n and,
// from n = 2 on, variance' = variance (n-1) / n + (x - mean')^2 / (n-1).

#include <cstdint>
#include <memory>

namespace kxdadivor
{

class NetQualityDelayStatistics
{
public:
  NetQualityDelayStatistics();
  ~NetQualityDelayStatistics();
  NetQualityDelayStatistics(const NetQualityDelayStatistics&) = delete;
  NetQualityDelayStatistics& operator=(const NetQualityDelayStatistics&) = delete;

  void Add(double delay);
  // Back to no values.
  void Reset();
  uint64_t GetCount() const;
  double GetMean() const;
  double GetVariance() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

} // namespace kxdadivor
