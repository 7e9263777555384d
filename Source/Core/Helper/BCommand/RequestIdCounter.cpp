#include "Core/Helper/BCommand/RequestIdCounter.h"

namespace kxhelper
{

uint32_t RequestIdCounter::Next()
{
  uint32_t value = m_Value.fetch_add(1, std::memory_order_relaxed) + 1;
  if (value == 0)
    value = m_Value.fetch_add(1, std::memory_order_relaxed) + 1;
  return value;
}

} // namespace kxhelper
