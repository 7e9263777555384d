#include "Core/Encryption/Pool/BurstPool.h"

#include <algorithm>
#include <utility>

namespace kxencrypt
{

namespace BurstPoolDetail
{

// Units still in use at `now` after the refill since the last take. Refills are computed from
// absolute times, so they land where now * rate crosses a multiple of 1000. A clock that went
// back wraps the refill round to a huge value: the pool counts as full.
uint64_t UsedNow(uint64_t used, uint64_t lastTake, uint64_t now, const BurstPool::Config& config)
{
  const uint64_t refill = (now * config.rate) / 1000 - (lastTake * config.rate) / 1000;
  return std::max(std::min(used, config.capacity), refill) - refill;
}

} // namespace BurstPoolDetail

BurstPool::BurstPool(ConfigFunction configFunction, ClockFunction clockFunction)
  : m_ConfigFunction(std::move(configFunction))
  , m_ClockFunction(std::move(clockFunction))
{
}

uint64_t BurstPool::GetAvailable() const
{
  const Config config = m_ConfigFunction();
  const uint64_t now = m_ClockFunction();
  if (config.rate == 0 || config.capacity == 0)
    return 0;
  const State state = LoadState();
  return config.capacity - BurstPoolDetail::UsedNow(state.used, state.lastTake, now, config);
}

bool BurstPool::TryTake()
{
  const Config config = m_ConfigFunction();
  const uint64_t now = m_ClockFunction();
  if (config.rate == 0 || config.capacity == 0)
    return true;
  const State state = LoadState();
  const uint64_t usedNow = BurstPoolDetail::UsedNow(state.used, state.lastTake, now, config);
  if (usedNow >= config.capacity)
    return false;
  StoreState(State{usedNow + 1, now});
  return true;
}

BurstPool::State BurstPool::LoadState() const
{
  std::lock_guard<std::mutex> lock(m_StateLock);
  return m_State;
}

void BurstPool::StoreState(const State& state)
{
  std::lock_guard<std::mutex> lock(m_StateLock);
  m_State = state;
}

} // namespace kxencrypt
