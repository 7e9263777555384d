#pragma once

// The sending side of a network-quality measurement. StartPinging sends a warm-up request at
// once, the first ping after one second and the others one interval apart; the result is
// reported when the answer to the last ping arrives, or three seconds after the last ping was
// sent, whichever comes first. Then the pinger is idle again.
//
// Always held by a boost::shared_ptr: its timers hold it weakly. Its recursive mutex serialises
// the timer handlers, the responses and the report; the result callback runs under it, the
// request callback outside it.

#include "Core/Network/DadiVor/NetQuality/INetQualityPinger.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace kxasyncwrapper
{
class IRecurringTimer;
class IRecurringTimerFactory;
} // namespace kxasyncwrapper

namespace kxhelper
{
class IMicroTimer;
}

namespace kxdadivor
{

class NetQualityDelayStatistics;
class NetQualityRoundTripStatistics;

class NetQualityPinger : public INetQualityPinger, public boost::enable_shared_from_this<NetQualityPinger>
{
public:
  NetQualityPinger(std::unique_ptr<kxhelper::IMicroTimer> runClock,
                   std::unique_ptr<kxasyncwrapper::IRecurringTimerFactory> timerFactory);
  // Stops the timers.
  ~NetQualityPinger() override;
  NetQualityPinger(const NetQualityPinger&) = delete;
  NetQualityPinger& operator=(const NetQualityPinger&) = delete;

  // A count of 0 does nothing. Called once, right after construction.
  void StartPinging(ResultCallback resultCallback, uint32_t pingCount,
                    const boost::posix_time::time_duration& interval) override;
  void SetRequestCallback(RequestCallback requestCallback) override;
  void ReceiveResponseData(const NetQualityPingData::Response& response) override;

private:
  struct SentPing
  {
    uint32_t sendAt;
    bool answered;
  };

  void OnPingTimer(const boost::posix_time::time_duration& interval);
  void SendNextPing();
  void ReportResult();
  void Reset();
  // Milliseconds of the run clock.
  uint32_t Now();

  RequestCallback m_RequestCallback;
  std::unique_ptr<kxhelper::IMicroTimer> m_RunClock;
  std::unique_ptr<kxasyncwrapper::IRecurringTimerFactory> m_TimerFactory;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_PingTimer;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_FinalTimer;
  ResultCallback m_ResultCallback;
  uint32_t m_TestRunID = 0;
  uint32_t m_PingCount = 0;
  uint32_t m_SentCount = 0;
  uint32_t m_AcceptedResponses = 0;
  uint32_t m_LastReceivedCount = 0;
  uint32_t m_LastRemoteJitter = 0;
  std::vector<SentPing> m_SentPings; // index: sequence number - 1
  std::recursive_mutex m_Mutex;
  std::unique_ptr<NetQualityRoundTripStatistics> m_RoundTrips;
  std::unique_ptr<NetQualityDelayStatistics> m_Delays; // arrival here - the response's receivedAt
};

} // namespace kxdadivor
