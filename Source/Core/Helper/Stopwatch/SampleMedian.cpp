#include "Core/Helper/Stopwatch/SampleMedian.h"

#include <algorithm>

namespace kxhelper
{

void SampleMedian::Add(std::uint64_t sample)
{
  m_Samples.push_back(sample);
}

void SampleMedian::Clear()
{
  m_Samples.clear();
}

std::size_t SampleMedian::GetCount() const
{
  return m_Samples.size();
}

std::uint64_t SampleMedian::GetMedian()
{
  if (m_Samples.empty())
    return 0;
  const auto middle = m_Samples.begin() + static_cast<std::ptrdiff_t>(m_Samples.size() / 2);
  std::nth_element(m_Samples.begin(), middle, m_Samples.end());
  return *middle;
}

} // namespace kxhelper
