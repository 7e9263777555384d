#pragma once

// Declares a retired statistics identity: producers keep one static object per retired
// identity, so that nobody can report it again. Burning twice is allowed; burning an identity
// that an event registered throws StatisticsEventBurnedException.

#include <string>

namespace kxhelper
{

class BurnedStatisticsEvent
{
public:
  // Parts may be empty; the identity is registered as burned regardless.
  BurnedStatisticsEvent(const std::string& n, const std::string& l, const std::string& g, const std::string& e);
};

} // namespace kxhelper
