#pragma once

// Which statistics events are enabled: the usage-statistics subsystem implements it from the
// statistics configuration it receives.

#include <boost/noncopyable.hpp>

namespace kxhelper
{

class StatisticsEvent;

class IStatisticsConfiguration : private boost::noncopyable
{
public:
  virtual ~IStatisticsConfiguration();

  virtual bool IsEventEnabled(const StatisticsEvent& event) = 0;
};

} // namespace kxhelper
