#pragma once

// The answering side of a network-quality measurement: answers every request at once with its
// arrival time on the receiver's run clock, the number of requests of the run counted so far and
// the jitter of the pinger-to-receiver direction. A new test run id restarts clock and counts.
// No lock: calls must not overlap.

#include "Core/Network/DadiVor/NetQuality/INetQualityPingReceiver.h"

#include <cstdint>
#include <memory>

namespace kxhelper
{
class IMicroTimer;
}

namespace kxdadivor
{

class NetQualityDelayStatistics;

class NetQualityPingReceiver : public INetQualityPingReceiver
{
public:
  explicit NetQualityPingReceiver(std::unique_ptr<kxhelper::IMicroTimer> runClock);
  ~NetQualityPingReceiver() override;
  NetQualityPingReceiver(const NetQualityPingReceiver&) = delete;
  NetQualityPingReceiver& operator=(const NetQualityPingReceiver&) = delete;

  void SetResponseCallback(ResponseCallback responseCallback) override;
  void ReceiveRequestData(const NetQualityPingData::Request& request) override;

private:
  ResponseCallback m_ResponseCallback;
  std::unique_ptr<kxhelper::IMicroTimer> m_RunClock;
  uint32_t m_ReceivedCount = 0;
  uint32_t m_TestRunID = 0;
  std::unique_ptr<NetQualityDelayStatistics> m_Delays; // receivedAt - the request's sendAt
};

} // namespace kxdadivor
