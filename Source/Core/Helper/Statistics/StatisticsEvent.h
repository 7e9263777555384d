#pragma once

// The identity of one kind of statistics event: four text parts N, L, G and E (the maker's
// prefix, a library code, a group and the event's name) with a dense numeric id handed out by
// the process-wide identity registry, and the text properties that travel with every message of
// that kind. Ids live only as long as the process; the empty identity has id 0.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <map>
#include <string>

namespace kxhelper
{

class StatisticsEvent
{
public:
  using Properties = std::map<std::string, std::string>;

  // Registers the identity when no part is empty (otherwise the id is 0). Throws
  // StatisticsEventBurnedException when the identity was burned.
  StatisticsEvent(const std::string& n, const std::string& l, const std::string& g, const std::string& e);
  StatisticsEvent(const StatisticsEvent&) = default;
  StatisticsEvent& operator=(const StatisticsEvent&) = default;
  virtual ~StatisticsEvent();

  uint64_t GetId() const { return m_Id; }
  // Holds at least "N", "L", "G" and "E".
  const Properties& GetProperties() const { return m_Properties; }

  // N, U+001F, L, U+001F, G, U+001F, E.
  static std::string MakeIdentityKey(const std::string& n, const std::string& l, const std::string& g,
                                     const std::string& e);

protected:
  // For derived events that carry further properties.
  void SetProperty(const std::string& key, const std::string& value);

private:
  Properties m_Properties;
  uint64_t m_Id = 0;
};

// Reads one identity from a configuration list element: a packed list of exactly four narrow
// texts (N, L, G, E). Any other count, or a burned identity, gives the empty event (id 0). A
// malformed packed list throws kxstd::CException, as every unpacking of such lists does.
StatisticsEvent StatisticsEventFromByteArray(const ByteArrayTuple& bytes);

// The number of identities in the registry (events and burned ones, the empty identity
// included).
uint64_t GetStatisticsEventCount();

} // namespace kxhelper
