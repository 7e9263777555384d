#pragma once

// Round-trip times of one run (milliseconds): their count, their sum, and the P-square estimate
// of their median (Jain and Chlamtac, five markers), which needs no list of the values. With
// fewer than five values the median is the third value in arrival order, 0 below three.

#include <cstdint>
#include <memory>

namespace kxdadivor
{

class NetQualityRoundTripStatistics
{
public:
  NetQualityRoundTripStatistics();
  ~NetQualityRoundTripStatistics();
  NetQualityRoundTripStatistics(const NetQualityRoundTripStatistics&) = delete;
  NetQualityRoundTripStatistics& operator=(const NetQualityRoundTripStatistics&) = delete;

  void Add(double roundTrip);
  // Back to no values.
  void Reset();
  uint64_t GetCount() const;
  double GetSum() const;
  double GetMedian() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

} // namespace kxdadivor
