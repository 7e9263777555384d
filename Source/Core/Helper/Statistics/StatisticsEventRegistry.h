#pragma once

// The process-wide registry of statistics identities: hands out dense indexes in order of first
// registration and keeps events apart from burned (retired) identities. Created on first use,
// never destroyed before exit; identities are never removed.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kxhelper
{

class StatisticsEventRegistry
{
public:
  static StatisticsEventRegistry& Instance();

  // The identity's index; a new identity gets the number of identities registered before it.
  // Throws StatisticsEventBurnedException when the identity is registered with the other kind
  // (event against burned); the registry is then unchanged.
  uint64_t Register(const std::string& identityKey, bool isEvent);
  uint64_t GetCount() const;

private:
  struct Entry
  {
    bool isEvent;
    uint64_t index;
  };

  StatisticsEventRegistry();

  mutable std::mutex m_Mutex;
  std::unordered_map<std::string, Entry> m_Entries;
};

} // namespace kxhelper
