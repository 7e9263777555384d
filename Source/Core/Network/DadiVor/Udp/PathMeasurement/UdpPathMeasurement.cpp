#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathMeasurement.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/count.hpp>
#include <boost/accumulators/statistics/median.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/sum.hpp>
#include <boost/accumulators/statistics/tail.hpp>
#include <boost/accumulators/statistics/variance.hpp>
#include <boost/circular_buffer.hpp>

#include <cmath>
#include <utility>

namespace kxdadivor
{

namespace acc = boost::accumulators;

namespace
{
using GapSet = acc::accumulator_set<double, acc::stats<acc::tag::count, acc::tag::sum, acc::tag::median>>;
using RttSet =
    acc::accumulator_set<double,
                         acc::stats<acc::tag::count, acc::tag::sum, acc::tag::variance, acc::tag::tail<acc::left>>>;

// The filter of the original: refuses a gap only when it is at least 8 x and at most 1/8 of the
// median at once, which in practice refuses only a gap of 0 while the median is 0. Kept as it is:
// the gaps feed statistics only.
bool OfferGap(GapSet& set, int64_t gap)
{
  const uint32_t median = acc::extract_result<acc::tag::count>(set) == 0
                              ? 0
                              : static_cast<uint32_t>(acc::extract_result<acc::tag::median>(set));
  const uint32_t high = median * 8u;
  const uint32_t low = median / 8u;
  if (gap >= static_cast<int64_t>(high) && gap <= static_cast<int64_t>(low))
  {
    return false;
  }
  set(static_cast<double>(gap));
  return true;
}
} // namespace

struct UdpPathMeasurement::Samples
{
  GapSet arrivalGaps;
  GapSet pairGaps;
  boost::circular_buffer<std::pair<PacketNumber, uint64_t>> ackTimes{RingSize};
  RttSet rttSamples{acc::tag::tail<acc::left>::cache_size = RingSize};
  boost::circular_buffer<int64_t> recentArrivalGaps{RingSize};
};

UdpPathMeasurement::UdpPathMeasurement(UdpClock microsecondClock)
  : m_Samples(new Samples)
  , m_Clock(microsecondClock ? std::move(microsecondClock) : DefaultMicrosecondClock())
{
}

UdpPathMeasurement::~UdpPathMeasurement() = default;

void UdpPathMeasurement::OnPacketArrived(uint64_t arrival)
{
  if (m_LastArrival != 0)
  {
    const int64_t gap = static_cast<int64_t>(arrival - m_LastArrival);
    if (OfferGap(m_Samples->arrivalGaps, gap))
    {
      m_Samples->recentArrivalGaps.push_back(gap);
    }
  }
  m_LastArrival = arrival;
}

void UdpPathMeasurement::SetPairStart(uint64_t arrival)
{
  m_PairStart = arrival;
}

void UdpPathMeasurement::OnPairFollower(uint64_t arrival)
{
  OfferGap(m_Samples->pairGaps, static_cast<int64_t>(arrival - m_PairStart));
}

uint32_t UdpPathMeasurement::GetReceiveRate()
{
  double mean = 0;
  if (!m_Samples->recentArrivalGaps.empty())
  {
    double sum = 0;
    for (int64_t gap : m_Samples->recentArrivalGaps)
    {
      sum += static_cast<double>(gap);
    }
    mean = sum / static_cast<double>(m_Samples->recentArrivalGaps.size());
  }
  m_Statistics.receiveRate = mean < 0.01 ? 0 : static_cast<uint32_t>(1000000.0 / mean);
  return m_Statistics.receiveRate;
}

uint32_t UdpPathMeasurement::GetPairBandwidth() const
{
  const auto count = acc::extract_result<acc::tag::count>(m_Samples->pairGaps);
  if (count == 0)
  {
    return 0;
  }
  const double mean = acc::extract_result<acc::tag::sum>(m_Samples->pairGaps) / static_cast<double>(count);
  if (mean < 0.01)
  {
    return 0;
  }
  return static_cast<uint32_t>(static_cast<uint64_t>(1000000.0 / mean)) * 1008u;
}

void UdpPathMeasurement::RecordAckSent(PacketNumber ackNumber)
{
  m_Samples->ackTimes.push_back(std::make_pair(ackNumber, m_Clock()));
}

void UdpPathMeasurement::OnAck2(PacketNumber ackNumber)
{
  for (const auto& entry : m_Samples->ackTimes)
  {
    if (entry.first == ackNumber)
    {
      AddRttSample(m_Clock() - entry.second);
      return;
    }
  }
}

void UdpPathMeasurement::AddRttSample(uint64_t sample)
{
  if (sample == 0)
  {
    return;
  }
  uint32_t margin = static_cast<uint32_t>(m_Statistics.roundTripTime / 16);
  margin = std::max<uint32_t>(margin, 4000);
  margin = std::min<uint32_t>(margin, 64000);
  const bool outlier = sample > m_Statistics.roundTripTime + margin;
  m_Statistics.outlier = outlier;
  if (m_Statistics.roundTripTime != 0 && outlier)
  {
    return;
  }
  m_Samples->rttSamples(static_cast<double>(sample));
  const auto tail = acc::tail(m_Samples->rttSamples);
  double sum = 0;
  size_t count = 0;
  for (double value : tail)
  {
    sum += value;
    ++count;
  }
  m_Statistics.roundTripTime = count == 0 ? 0 : static_cast<uint64_t>(sum / static_cast<double>(count));
  m_Statistics.roundTripDeviation =
      static_cast<uint64_t>(std::sqrt(acc::extract_result<acc::tag::variance>(m_Samples->rttSamples)));
}

void UdpPathMeasurement::SetPeerRates(const UdpPathStatistics& peer)
{
  m_Statistics.peerReceiveRate = peer.peerReceiveRate;
  m_Statistics.peerCapacityEstimate = peer.peerCapacityEstimate;
}

uint32_t UdpPathMeasurement::GetMeanRtt() const
{
  return static_cast<uint32_t>(m_Statistics.roundTripTime);
}

uint32_t UdpPathMeasurement::GetRttDeviation() const
{
  return static_cast<uint32_t>(m_Statistics.roundTripDeviation);
}

UdpPathStatistics& UdpPathMeasurement::GetStatistics()
{
  return m_Statistics;
}

} // namespace kxdadivor
