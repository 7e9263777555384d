#include "Core/Network/DadiVor/Statistics/CStatisticsBase.h"

#include <atomic>
#include <cassert>

namespace kxdadivor
{

// One cache line per value.
struct alignas(64) CStatisticsBase::Counter
{
  std::atomic<uint64_t> value{0};
};

struct alignas(64) CStatisticsBase::Gauge
{
  std::atomic<int64_t> value{0};
  uint32_t incrementLink = NoCounter;
  uint32_t decrementLink = NoCounter;
};

namespace CStatisticsBaseDetail
{
const std::wstring NoName;
}

CStatisticsBase::CStatisticsBase(uint32_t counterCount, uint32_t gaugeCount, uint32_t otherCount)
    : m_CounterCount(counterCount),
      m_GaugeCount(gaugeCount),
      m_OtherCount(otherCount),
      m_Counters(new Counter[counterCount]),
      m_Gauges(new Gauge[gaugeCount]),
      m_CounterNames(counterCount),
      m_GaugeNames(gaugeCount)
{
}

CStatisticsBase::~CStatisticsBase() = default;

bool CStatisticsBase::IsCounter(uint32_t counter) const
{
  assert(counter < m_CounterCount && "statistics counter number out of range");
  return counter < m_CounterCount;
}

bool CStatisticsBase::IsGauge(uint32_t gauge) const
{
  assert(gauge < m_GaugeCount && "statistics gauge number out of range");
  return gauge < m_GaugeCount;
}

void CStatisticsBase::Increase(uint32_t counter, uint64_t amount)
{
  if (amount == 0 || !IsCounter(counter))
    return;
  m_Counters[counter].value.fetch_add(amount, std::memory_order_relaxed);
}

int64_t CStatisticsBase::IncreaseGauge(uint32_t gauge)
{
  if (!IsGauge(gauge))
    return 0;
  Gauge& entry = m_Gauges[gauge];
  if (entry.incrementLink < m_CounterCount)
    m_Counters[entry.incrementLink].value.fetch_add(1, std::memory_order_relaxed);
  return entry.value.fetch_add(1, std::memory_order_relaxed) + 1;
}

int64_t CStatisticsBase::DecreaseGauge(uint32_t gauge)
{
  if (!IsGauge(gauge))
    return 0;
  Gauge& entry = m_Gauges[gauge];
  if (entry.decrementLink < m_CounterCount)
    m_Counters[entry.decrementLink].value.fetch_add(1, std::memory_order_relaxed);
  return entry.value.fetch_sub(1, std::memory_order_relaxed) - 1;
}

int64_t CStatisticsBase::GetGauge(uint32_t gauge) const
{
  return IsGauge(gauge) ? m_Gauges[gauge].value.load(std::memory_order_relaxed) : 0;
}

uint64_t CStatisticsBase::GetCounter(uint32_t counter) const
{
  return IsCounter(counter) ? m_Counters[counter].value.load(std::memory_order_relaxed) : 0;
}

const std::wstring& CStatisticsBase::GetCounterName(uint32_t counter) const
{
  return IsCounter(counter) ? m_CounterNames[counter] : CStatisticsBaseDetail::NoName;
}

const std::wstring& CStatisticsBase::GetGaugeName(uint32_t gauge) const
{
  return IsGauge(gauge) ? m_GaugeNames[gauge] : CStatisticsBaseDetail::NoName;
}

uint32_t CStatisticsBase::GetIncrementLink(uint32_t gauge) const
{
  return IsGauge(gauge) ? m_Gauges[gauge].incrementLink : NoCounter;
}

uint32_t CStatisticsBase::GetDecrementLink(uint32_t gauge) const
{
  return IsGauge(gauge) ? m_Gauges[gauge].decrementLink : NoCounter;
}

void CStatisticsBase::SetCounterName(uint32_t counter, const std::wstring& name)
{
  if (IsCounter(counter))
    m_CounterNames[counter] = name;
}

void CStatisticsBase::SetGaugeName(uint32_t gauge, const std::wstring& name)
{
  if (IsGauge(gauge))
    m_GaugeNames[gauge] = name;
}

void CStatisticsBase::SetGaugeLinks(uint32_t gauge, uint32_t incrementCounter, uint32_t decrementCounter)
{
  if (!IsGauge(gauge))
    return;
  // A link out of range counts as none.
  m_Gauges[gauge].incrementLink = incrementCounter < m_CounterCount ? incrementCounter : NoCounter;
  m_Gauges[gauge].decrementLink = decrementCounter < m_CounterCount ? decrementCounter : NoCounter;
}

} // namespace kxdadivor
