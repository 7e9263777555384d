#pragma once

#include "Core/Helper/ByteArray/ByteBudget.h"

#include <cstdint>

namespace zeliotest
{

// Lowers a process-wide budget to what it holds now plus the headroom, for one test; the limit
// it had comes back when the scope ends.
class ScopedBudgetLimit
{
public:
  ScopedBudgetLimit(kxhelper::ByteBudget& budget, uint64_t headroom)
    : m_Budget(budget)
    , m_Saved(budget.GetLimit())
  {
    m_Budget.SetLimit(m_Budget.GetUsed() + headroom);
  }
  ~ScopedBudgetLimit() { m_Budget.SetLimit(m_Saved); }
  ScopedBudgetLimit(const ScopedBudgetLimit&) = delete;
  ScopedBudgetLimit& operator=(const ScopedBudgetLimit&) = delete;

private:
  kxhelper::ByteBudget& m_Budget;
  const uint64_t m_Saved;
};

} // namespace zeliotest
