// The session looks up its carrier for every batch of commands it sends. Four threads select the
// primary carrier (and a slot) from one container beside four threads doing what the lookup
// cannot avoid: one mutex lock and one shared-pointer copy. The lookup should stay within 1.5
// times the bare pair and allocate nothing ("allocs" counts allocations per lookup).
#include "Core/Network/DadiVor/Carrier/CarrierContainer.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <mutex>
#include <new>

namespace CarrierContainerBenchmarkDetail
{

thread_local uint64_t t_Allocations = 0;

struct Setup
{
  Setup()
  {
    kxdadivor::ICarrierContainer& slots = container;
    slots.Add(DadiVorTests::TestStreamCarrier::Create(session, DadiVorTests::TestStreamCarrier::Options()));
    bare = slots.GetCarrier(kxhelper::CarrierType::Router);
  }

  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  kxdadivor::CarrierContainer container{*session};
  std::mutex mutex;
  boost::shared_ptr<kxdadivor::ICarrier> bare;
};

Setup& Shared()
{
  static Setup* setup = new Setup();
  return *setup;
}

void Lookup(benchmark::State& state, kxhelper::CarrierType type)
{
  kxdadivor::CarrierContainer& container = Shared().container;
  const uint64_t before = t_Allocations;
  for (auto _ : state)
  {
    boost::shared_ptr<kxdadivor::ICarrier> carrier = container.SelectCarrier(type);
    benchmark::DoNotOptimize(carrier);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(t_Allocations - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

void BM_SelectPrimaryCarrier(benchmark::State& state)
{
  Lookup(state, kxhelper::CarrierType::PrimaryCarrier);
}

void BM_SelectRouterSlot(benchmark::State& state)
{
  Lookup(state, kxhelper::CarrierType::Router);
}

void BM_MutexLockAndSharedPointerCopy(benchmark::State& state)
{
  Setup& setup = Shared();
  for (auto _ : state)
  {
    boost::shared_ptr<kxdadivor::ICarrier> carrier;
    {
      std::lock_guard<std::mutex> lock(setup.mutex);
      carrier = setup.bare;
    }
    benchmark::DoNotOptimize(carrier);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SelectPrimaryCarrier)->Threads(4)->UseRealTime();
BENCHMARK(BM_SelectRouterSlot)->Threads(4)->UseRealTime();
BENCHMARK(BM_MutexLockAndSharedPointerCopy)->Threads(4)->UseRealTime();

} // namespace CarrierContainerBenchmarkDetail

// Counts this thread's allocations; the lookups must make none.
void* operator new(std::size_t size)
{
  ++CarrierContainerBenchmarkDetail::t_Allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}
