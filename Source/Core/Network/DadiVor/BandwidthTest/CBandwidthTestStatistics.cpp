#include "Core/Network/DadiVor/BandwidthTest/CBandwidthTestStatistics.h"

#include <algorithm>
#include <vector>

namespace kxdadivor
{

CBandwidthTestStatistics::CBandwidthTestStatistics()
  : m_Samples(MaxSamples)
{
}

void CBandwidthTestStatistics::AddSample(uint32_t sample)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Samples.push_back(sample);
  RecalculateLocked();
}

void CBandwidthTestStatistics::Recalculate()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  RecalculateLocked();
}

void CBandwidthTestStatistics::RecalculateLocked()
{
  m_Value = 0;
  m_Quality = 0;
  m_LastValue = 0;
  if (m_Samples.empty())
    return;
  std::vector<uint32_t> sorted(m_Samples.begin(), m_Samples.end());
  std::sort(sorted.begin(), sorted.end());
  const uint32_t median = sorted[sorted.size() / 2];

  // 64 bits: sixteen samples near the top of the 32-bit range, or eight times one, still add up.
  const uint64_t lowBound = median / 8;
  const uint64_t highBound = uint64_t(median) * 8;
  uint64_t sum = 0;
  uint32_t accepted = 0;
  for (uint32_t sample : m_Samples)
  {
    if (lowBound < sample && sample < highBound)
    {
      sum += sample;
      ++accepted;
    }
  }
  if (accepted == 0)
    return;
  m_Value = static_cast<uint32_t>(static_cast<double>(sum) / accepted);
  m_LastValue = m_Samples.back();
  m_Quality = accepted <= 2 ? 1 : accepted <= 5 ? 2 : 3;
}

BandwidthTestResult CBandwidthTestStatistics::GetResult(uint32_t testType)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  BandwidthTestResult result;
  result.testType = testType;
  result.value = m_Value;
  result.quality = m_Quality;
  result.lastValue = m_LastValue;
  return result;
}

bool CBandwidthTestStatistics::HasResult()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Quality != 0;
}

std::size_t CBandwidthTestStatistics::GetSampleCount()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Samples.size();
}

} // namespace kxdadivor
