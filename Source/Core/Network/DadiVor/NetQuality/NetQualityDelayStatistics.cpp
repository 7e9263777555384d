#include "Core/Network/DadiVor/NetQuality/NetQualityDelayStatistics.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/count.hpp>
#include <boost/accumulators/statistics/mean.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/variance.hpp>

namespace kxdadivor
{

namespace acc = boost::accumulators;

struct NetQualityDelayStatistics::Impl
{
  acc::accumulator_set<double, acc::stats<acc::tag::count, acc::tag::mean, acc::tag::variance>> values;
};

NetQualityDelayStatistics::NetQualityDelayStatistics()
  : m_Impl(std::make_unique<Impl>())
{
}

NetQualityDelayStatistics::~NetQualityDelayStatistics() = default;

void NetQualityDelayStatistics::Add(double delay)
{
  m_Impl->values(delay);
}

void NetQualityDelayStatistics::Reset()
{
  m_Impl = std::make_unique<Impl>();
}

uint64_t NetQualityDelayStatistics::GetCount() const
{
  return acc::count(m_Impl->values);
}

double NetQualityDelayStatistics::GetMean() const
{
  return GetCount() == 0 ? 0.0 : acc::mean(m_Impl->values);
}

double NetQualityDelayStatistics::GetVariance() const
{
  return GetCount() == 0 ? 0.0 : acc::variance(m_Impl->values);
}

} // namespace kxdadivor
