#pragma once

// Test type 1: the throughput of the link in kbit/s. The sender sends a train of full-size
// packets back to back; the receiver times the train from its first to its last packet and
// answers with the elapsed microseconds; the sender turns that into a sample. A link slower than
// 128 kbit/s aborts the test for good, so that it does not choke a slow link every five seconds.

#include "Core/Network/DadiVor/BandwidthTest/CBandwidthTestStatistics.h"
#include "Core/Network/DadiVor/BandwidthTest/CommandSender.h"
#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTest.h"
#include "Core/Network/DadiVor/MicroTimerSource.h"

#include <atomic>
#include <memory>

namespace kxhelper
{
class IMicroTimer;
}

namespace kxdadivor
{

class CBandwidthEstimator;

class CCapacityTest : public IBandwidthTest, public CommandSender<CBandwidthEstimator>
{
public:
  // Packet size: the payload of every train packet (never below the 32-byte header); overhead:
  // the framing bytes each packet adds on the wire. TCP carriers give 1400 and 5, UDP ones 1008
  // and 16. The train timer comes from the source (the default measures the wall clock).
  CCapacityTest(CBandwidthEstimator* estimator, uint32_t packetSize, uint32_t overhead,
                MicroTimerSource timerSource = MicroTimerSource());
  ~CCapacityTest() override;

  void Accept(IBandwidthTestVisitor& visitor) override;
  void StartTest() override;
  void ProcessTestRequest(const unsigned char* payload, std::size_t size) override;
  bool ProcessTestResult(const unsigned char* payload, std::size_t size) override;
  uint32_t GetTestInterval() override;
  BandwidthTestResult GetResult() override;
  bool IsActive() override;

  CBandwidthTestStatistics& GetStatistics() { return m_Statistics; }

private:
  std::unique_ptr<kxhelper::IMicroTimer> m_TrainTimer;
  uint32_t m_PacketSize;
  uint32_t m_Overhead;
  CBandwidthTestStatistics m_Statistics;
  std::atomic<bool> m_Aborted{false};
};

} // namespace kxdadivor
