#pragma once

// Named counters and gauges, updated by number from any thread at once. Every update is one
// atomic operation on one 64-bit value (a gauge's linked counter is a second one, made just
// before): no lock and no allocation, so they can sit on the per-packet paths. Each value has a
// cache line of its own, so that threads updating different numbers do not slow each other down.
//
// A number at or above the count given at construction is a programming error: it asserts in
// debug builds and is otherwise ignored (reads give 0), never touching memory outside the values.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kxdadivor
{

class CStatisticsBase
{
public:
  // The number of no counter: a gauge link to it does nothing.
  static constexpr uint32_t NoCounter = 0xFFFFFFFF;

  // The third count is for entries of a further kind that no statistics of this library have
  // yet; it is kept only.
  CStatisticsBase(uint32_t counterCount, uint32_t gaugeCount, uint32_t otherCount);
  virtual ~CStatisticsBase();
  CStatisticsBase(const CStatisticsBase&) = delete;
  CStatisticsBase& operator=(const CStatisticsBase&) = delete;

  // Adds the amount to the counter; 0 changes nothing.
  void Increase(uint32_t counter, uint64_t amount)
  {
    if (amount != 0 && IsCounter(counter))
      m_Counters[counter].value.fetch_add(amount, std::memory_order_relaxed);
  }
  // Adds 1 to the gauge's increment-linked counter, then 1 to the gauge; the new gauge value.
  int64_t IncreaseGauge(uint32_t gauge)
  {
    if (!IsGauge(gauge))
      return 0;
    Gauge& entry = m_Gauges[gauge];
    if (entry.incrementLink != NoCounter)
      m_Counters[entry.incrementLink].value.fetch_add(1, std::memory_order_relaxed);
    return entry.value.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  // Adds 1 to the gauge's decrement-linked counter, then subtracts 1 from the gauge; the new value.
  int64_t DecreaseGauge(uint32_t gauge)
  {
    if (!IsGauge(gauge))
      return 0;
    Gauge& entry = m_Gauges[gauge];
    if (entry.decrementLink != NoCounter)
      m_Counters[entry.decrementLink].value.fetch_add(1, std::memory_order_relaxed);
    return entry.value.fetch_sub(1, std::memory_order_relaxed) - 1;
  }
  // The same operations under the names the routing and session code use.
  int64_t IncrementGauge(uint32_t gauge) { return IncreaseGauge(gauge); }
  int64_t DecrementGauge(uint32_t gauge) { return DecreaseGauge(gauge); }
  int64_t GetGauge(uint32_t gauge) const
  {
    return IsGauge(gauge) ? m_Gauges[gauge].value.load(std::memory_order_relaxed) : 0;
  }
  uint64_t GetCounter(uint32_t counter) const
  {
    return IsCounter(counter) ? m_Counters[counter].value.load(std::memory_order_relaxed) : 0;
  }

  uint32_t GetCounterCount() const { return m_CounterCount; }
  uint32_t GetGaugeCount() const { return m_GaugeCount; }
  uint32_t GetOtherCount() const { return m_OtherCount; }
  // Empty for a number out of range.
  const std::wstring& GetCounterName(uint32_t counter) const;
  const std::wstring& GetGaugeName(uint32_t gauge) const;
  // The linked counters of a gauge; NoCounter when none.
  uint32_t GetIncrementLink(uint32_t gauge) const;
  uint32_t GetDecrementLink(uint32_t gauge) const;

protected:
  // For the constructors of derived statistics, before any update.
  void SetCounterName(uint32_t counter, const std::wstring& name);
  void SetGaugeName(uint32_t gauge, const std::wstring& name);
  void SetGaugeLinks(uint32_t gauge, uint32_t incrementCounter, uint32_t decrementCounter);

private:
  // One cache line per value.
  struct alignas(64) Counter
  {
    std::atomic<uint64_t> value{0};
  };
  struct alignas(64) Gauge
  {
    std::atomic<int64_t> value{0};
    // Checked against the counter count when set: NoCounter or a valid number.
    uint32_t incrementLink = NoCounter;
    uint32_t decrementLink = NoCounter;
  };

  bool IsCounter(uint32_t counter) const
  {
    assert(counter < m_CounterCount && "statistics counter number out of range");
    return counter < m_CounterCount;
  }
  bool IsGauge(uint32_t gauge) const
  {
    assert(gauge < m_GaugeCount && "statistics gauge number out of range");
    return gauge < m_GaugeCount;
  }

  const uint32_t m_CounterCount;
  const uint32_t m_GaugeCount;
  const uint32_t m_OtherCount;
  std::unique_ptr<Counter[]> m_Counters;
  std::unique_ptr<Gauge[]> m_Gauges;
  std::vector<std::wstring> m_CounterNames;
  std::vector<std::wstring> m_GaugeNames;
};

} // namespace kxdadivor
