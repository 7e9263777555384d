// Statistics updates sit on the per-packet paths of every network thread. Eight threads update
// the library statistics beside eight threads doing the bare atomic fetch-add: all on one value
// (the byte counters every connection shares) and each on its own (counters of different events).
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace AsioStatisticsBenchmarkDetail
{

constexpr int Threads = 8;

kxdadivor::CAsioStatistics& Statistics()
{
  static kxdadivor::CAsioStatistics statistics;
  return statistics;
}

std::atomic<uint64_t> SharedAtomic{0};

struct alignas(64) PaddedAtomic
{
  std::atomic<uint64_t> value{0};
};
PaddedAtomic OwnAtomics[Threads];

void BM_StatisticsIncreaseShared(benchmark::State& state)
{
  kxdadivor::CAsioStatistics& statistics = Statistics();
  for (auto _ : state)
    statistics.Increase(0, 1400);
  state.SetItemsProcessed(state.iterations());
}

void BM_AtomicFetchAddShared(benchmark::State& state)
{
  for (auto _ : state)
    SharedAtomic.fetch_add(1400);
  state.SetItemsProcessed(state.iterations());
}

void BM_StatisticsIncreaseOwn(benchmark::State& state)
{
  kxdadivor::CAsioStatistics& statistics = Statistics();
  const uint32_t counter = 10 + static_cast<uint32_t>(state.thread_index());
  for (auto _ : state)
    statistics.Increase(counter, 1);
  state.SetItemsProcessed(state.iterations());
}

void BM_AtomicFetchAddOwn(benchmark::State& state)
{
  std::atomic<uint64_t>& value = OwnAtomics[state.thread_index()].value;
  for (auto _ : state)
    value.fetch_add(1);
  state.SetItemsProcessed(state.iterations());
}

void BM_StatisticsGaugeUpDown(benchmark::State& state)
{
  kxdadivor::CAsioStatistics& statistics = Statistics();
  for (auto _ : state)
  {
    statistics.IncreaseGauge(1);
    statistics.DecreaseGauge(1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_StatisticsIncreaseShared)->Threads(Threads)->UseRealTime();
BENCHMARK(BM_AtomicFetchAddShared)->Threads(Threads)->UseRealTime();
BENCHMARK(BM_StatisticsIncreaseOwn)->Threads(Threads)->UseRealTime();
BENCHMARK(BM_AtomicFetchAddOwn)->Threads(Threads)->UseRealTime();
BENCHMARK(BM_StatisticsGaugeUpDown)->Threads(Threads)->UseRealTime();

} // namespace AsioStatisticsBenchmarkDetail
