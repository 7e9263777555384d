#pragma once

// Test type 2: the round-trip time in microseconds. Each run sends one small ping; the peer
// answers at once, and the time until the answer is a sample. The last 20 pings stay pending, so
// a late answer is still measured.

#include "Core/Network/DadiVor/BandwidthTest/CBandwidthTestStatistics.h"
#include "Core/Network/DadiVor/BandwidthTest/CommandSender.h"
#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTest.h"
#include "Core/Network/DadiVor/MicroTimerSource.h"

#include <boost/circular_buffer.hpp>

#include <memory>
#include <mutex>

namespace kxhelper
{
class IMicroTimer;
}

namespace kxdadivor
{

class CBandwidthEstimator;

class CRoundTripTimeTest : public IBandwidthTest, public CommandSender<CBandwidthEstimator>
{
public:
  static constexpr std::size_t MaxPendingPings = 20;

  // Each ping's timer comes from the source (the default measures the wall clock).
  explicit CRoundTripTimeTest(CBandwidthEstimator* estimator, MicroTimerSource timerSource = MicroTimerSource());
  ~CRoundTripTimeTest() override;

  void Accept(IBandwidthTestVisitor& visitor) override;
  void StartTest() override;
  void ProcessTestRequest(const unsigned char* payload, std::size_t size) override;
  bool ProcessTestResult(const unsigned char* payload, std::size_t size) override;
  uint32_t GetTestInterval() override;
  BandwidthTestResult GetResult() override;
  bool IsActive() override;

  CBandwidthTestStatistics& GetStatistics() { return m_Statistics; }

private:
  struct PendingPing
  {
    uint32_t sequenceNumber;
    std::unique_ptr<kxhelper::IMicroTimer> timer;
  };

  MicroTimerSource m_TimerSource;
  uint32_t m_SequenceCounter = 0;
  std::mutex m_PendingMutex;
  boost::circular_buffer<PendingPing> m_Pending;
  CBandwidthTestStatistics m_Statistics;
};

} // namespace kxdadivor
