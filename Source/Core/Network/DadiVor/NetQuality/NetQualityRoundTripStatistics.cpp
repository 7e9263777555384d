#include "Core/Network/DadiVor/NetQuality/NetQualityRoundTripStatistics.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/count.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/sum.hpp>

namespace kxdadivor
{

namespace acc = boost::accumulators;

struct NetQualityRoundTripStatistics::Impl
{
  acc::accumulator_set<double, acc::stats<acc::tag::count, acc::tag::p_square_quantile_for_median, acc::tag::sum>>
      values;
};

NetQualityRoundTripStatistics::NetQualityRoundTripStatistics()
  : m_Impl(std::make_unique<Impl>())
{
}

NetQualityRoundTripStatistics::~NetQualityRoundTripStatistics() = default;

void NetQualityRoundTripStatistics::Add(double roundTrip)
{
  m_Impl->values(roundTrip);
}

void NetQualityRoundTripStatistics::Reset()
{
  m_Impl = std::make_unique<Impl>();
}

uint64_t NetQualityRoundTripStatistics::GetCount() const
{
  return acc::count(m_Impl->values);
}

double NetQualityRoundTripStatistics::GetSum() const
{
  return acc::sum(m_Impl->values);
}

double NetQualityRoundTripStatistics::GetMedian() const
{
  return acc::p_square_quantile_for_median(m_Impl->values);
}

} // namespace kxdadivor
