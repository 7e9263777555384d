#include "Core/Network/DadiVor/Statistics/CStatisticsBase.h"

namespace kxdadivor
{

namespace CStatisticsBaseDetail
{
const std::wstring NoName;
}

CStatisticsBase::CStatisticsBase(uint32_t counterCount, uint32_t gaugeCount, uint32_t otherCount)
  : m_CounterCount(counterCount)
  , m_GaugeCount(gaugeCount)
  , m_OtherCount(otherCount)
  , m_Counters(new Counter[counterCount])
  , m_Gauges(new Gauge[gaugeCount])
  , m_CounterNames(counterCount)
  , m_GaugeNames(gaugeCount)
{
}

CStatisticsBase::~CStatisticsBase() = default;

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
