#include "Core/Helper/ByteArray/ByteBudget.h"

#include <utility>

namespace kxhelper
{

ByteBudget::ByteBudget(uint64_t limit, ByteBudget* parent)
  : m_Limit(limit)
  , m_Parent(parent)
{
}

bool ByteBudget::TryTake(uint64_t bytes)
{
  if (bytes == 0)
    return true;
  uint64_t used = m_Used.load(std::memory_order_relaxed);
  do
  {
    const uint64_t limit = GetLimit();
    if (used > limit || bytes > limit - used)
      return false;
  } while (!m_Used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
  if (m_Parent && !m_Parent->TryTake(bytes))
  {
    m_Used.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  return true;
}

void ByteBudget::GiveBack(uint64_t bytes)
{
  if (bytes == 0)
    return;
  m_Used.fetch_sub(bytes, std::memory_order_relaxed);
  if (m_Parent)
    m_Parent->GiveBack(bytes);
}

ByteBudget::Charge::Charge(Charge&& other) noexcept
  : m_Budget(std::exchange(other.m_Budget, nullptr))
  , m_Size(std::exchange(other.m_Size, 0))
{
}

ByteBudget::Charge& ByteBudget::Charge::operator=(Charge&& other) noexcept
{
  if (this != &other)
  {
    Release();
    m_Budget = std::exchange(other.m_Budget, nullptr);
    m_Size = std::exchange(other.m_Size, 0);
  }
  return *this;
}

bool ByteBudget::Charge::Resize(uint64_t bytes)
{
  if (!m_Budget)
    return true;
  if (bytes > m_Size)
  {
    if (!m_Budget->TryTake(bytes - m_Size))
      return false;
  }
  else
  {
    m_Budget->GiveBack(m_Size - bytes);
  }
  m_Size = bytes;
  return true;
}

bool ByteBudget::Charge::Grow(uint64_t bytes)
{
  return m_Size + bytes >= m_Size && Resize(m_Size + bytes);
}

} // namespace kxhelper
