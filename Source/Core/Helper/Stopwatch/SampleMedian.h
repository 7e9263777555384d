#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxhelper
{

// Samples in insertion order with their median.
class SampleMedian
{
public:
  void Add(std::uint64_t sample);
  void Clear();
  std::size_t GetCount() const;
  // 0 without samples; for an even count the upper of the two middle values. Reorders the
  // samples partially, in place.
  std::uint64_t GetMedian();

private:
  std::vector<std::uint64_t> m_Samples;
};

} // namespace kxhelper
