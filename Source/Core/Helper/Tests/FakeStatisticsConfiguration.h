#pragma once

// Answers whether an event is enabled from a set of disabled event ids (all enabled by default).

#include "Core/Helper/Statistics/IStatisticsConfiguration.h"
#include "Core/Helper/Statistics/StatisticsEvent.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace zeliotest
{

class FakeStatisticsConfiguration : public kxhelper::IStatisticsConfiguration
{
public:
  bool IsEventEnabled(const kxhelper::StatisticsEvent& event) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Questions;
    return m_Disabled.count(event.GetId()) == 0;
  }

  void Disable(uint64_t id)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Disabled.insert(id);
  }

  int GetQuestions() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Questions;
  }

private:
  mutable std::mutex m_Mutex;
  std::set<uint64_t> m_Disabled;
  int m_Questions = 0;
};

} // namespace zeliotest
