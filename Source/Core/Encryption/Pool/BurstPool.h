#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace kxencrypt
{

// Limits how often something may happen: a pool of units that refills at a configured rate up
// to a configured capacity; each event takes one unit. A soft limit: two threads taking at the
// same moment may both get the last unit.
class BurstPool
{
public:
  struct Config
  {
    // Units added per 1000 clock units; 0 switches the limit off.
    uint64_t rate = 0;
    // Largest number of units held; 0 switches the limit off.
    uint64_t capacity = 0;
  };

  // Both are asked on every call, without any lock held, from any thread. The clock is expected
  // to be monotonic; one that goes back makes the pool full.
  using ConfigFunction = std::function<Config()>;
  using ClockFunction = std::function<uint64_t()>;

  BurstPool(ConfigFunction configFunction, ClockFunction clockFunction);

  // Units that could be taken now; 0 while the limit is off.
  uint64_t GetAvailable() const;
  // Takes one unit when one is available; always succeeds while the limit is off.
  bool TryTake();

private:
  struct State
  {
    uint64_t used = 0;
    uint64_t lastTake = 0;
  };

  State LoadState() const;
  void StoreState(const State& state);

  const ConfigFunction m_ConfigFunction;
  const ClockFunction m_ClockFunction;
  // The two words are read and written only together, so a reader never pairs the count of one
  // take with the time of another. (A lock rather than a 128-bit atomic: the toolchain would
  // need libatomic for that.)
  mutable std::mutex m_StateLock;
  State m_State;
};

} // namespace kxencrypt
