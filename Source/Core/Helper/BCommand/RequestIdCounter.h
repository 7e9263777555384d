#pragma once

#include <atomic>
#include <cstdint>

namespace kxhelper
{

// A wrapping 32-bit id counter shared by threads. Next() never returns 0: when the counter
// wraps onto 0 it steps once more.
class RequestIdCounter
{
public:
  explicit RequestIdCounter(uint32_t seed)
    : m_Value(seed)
  {
  }
  RequestIdCounter(const RequestIdCounter&) = delete;
  RequestIdCounter& operator=(const RequestIdCounter&) = delete;

  uint32_t Next();

private:
  std::atomic<uint32_t> m_Value;
};

} // namespace kxhelper
