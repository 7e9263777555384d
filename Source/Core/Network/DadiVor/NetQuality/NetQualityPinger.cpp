#include "Core/Network/DadiVor/NetQuality/NetQualityPinger.h"

#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimerFactory.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/RandomNumber.h"
#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityDelayStatistics.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityRoundTripStatistics.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kxdadivor
{

namespace NetQualityPingerDetail
{

const boost::posix_time::time_duration FirstPingDelay = boost::posix_time::seconds(1);
const boost::posix_time::time_duration FinalWait = boost::posix_time::seconds(3);

} // namespace NetQualityPingerDetail

NetQualityPinger::NetQualityPinger(std::unique_ptr<kxhelper::IMicroTimer> runClock,
                                   std::unique_ptr<kxasyncwrapper::IRecurringTimerFactory> timerFactory)
  : m_RunClock(std::move(runClock))
  , m_TimerFactory(std::move(timerFactory))
  , m_RoundTrips(std::make_unique<NetQualityRoundTripStatistics>())
  , m_Delays(std::make_unique<NetQualityDelayStatistics>())
{
}

NetQualityPinger::~NetQualityPinger()
{
  Reset();
}

void NetQualityPinger::SetRequestCallback(RequestCallback requestCallback)
{
  m_RequestCallback = std::move(requestCallback);
}

void NetQualityPinger::StartPinging(ResultCallback resultCallback, uint32_t pingCount,
                                    const boost::posix_time::time_duration& interval)
{
  if (pingCount == 0)
    return;
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_ResultCallback = std::move(resultCallback);
    m_PingCount = pingCount;
    m_TestRunID = kxhelper::GetThreadRandomNumber(0, std::numeric_limits<uint32_t>::max());
    m_SentPings.reserve(pingCount);
  }

  // The receiver refuses this one (sequence number 0); it only opens the path.
  m_RequestCallback(NetQualityPingData::Request{});

  const boost::weak_ptr<NetQualityPinger> weak = shared_from_this();
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  m_PingTimer = m_TimerFactory->CreateTimer(
      [weak, interval]() {
        if (const boost::shared_ptr<NetQualityPinger> self = weak.lock())
          self->OnPingTimer(interval);
      },
      NetQualityPingerDetail::FirstPingDelay, true, true, false);
}

void NetQualityPinger::OnPingTimer(const boost::posix_time::time_duration& interval)
{
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_PingTimer)
      return; // reset while this tick was on its way
    m_PingTimer->SetInterval(interval);
  }
  SendNextPing();
}

void NetQualityPinger::SendNextPing()
{
  NetQualityPingData::Request request;
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_PingCount == 0 || m_SentCount >= m_PingCount)
      return;
    uint32_t now = 0;
    if (m_SentCount == 0)
      m_RunClock->Start();
    else
      now = Now();
    m_SentPings.push_back(SentPing{now, false});
    ++m_SentCount;
    request.testRunID = m_TestRunID;
    request.sequenceNumber = m_SentCount;
    request.sendAt = now;

    if (m_SentCount == m_PingCount)
    {
      if (m_PingTimer)
        m_PingTimer->Stop();
      m_PingTimer.reset();
      const boost::weak_ptr<NetQualityPinger> weak = shared_from_this();
      m_FinalTimer = m_TimerFactory->CreateTimer(
          [weak]() {
            if (const boost::shared_ptr<NetQualityPinger> self = weak.lock())
              self->ReportResult();
          },
          NetQualityPingerDetail::FinalWait, true, false, false);
    }
  }
  m_RequestCallback(request);
}

void NetQualityPinger::ReceiveResponseData(const NetQualityPingData::Response& response)
{
  // The result callback may end the measurement and with it the last owner of this pinger.
  const boost::shared_ptr<NetQualityPinger> keepAlive = shared_from_this();
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (response.testRunID != 0 && response.testRunID != m_TestRunID)
  {
    kxhelper::LogF(200, L"NetQualityPinger::ReceiveResponseData: testRunID mismatch!");
    return;
  }
  const uint32_t sequence = response.responseToSequenceNumber;
  if (sequence == 0 || sequence > m_SentCount || sequence > m_SentPings.size())
  {
    kxhelper::LogF(200, L"NetQualityPinger::ReceiveResponseData: received seqnr %1% but current is %2%", sequence,
                   m_SentCount);
    return;
  }
  SentPing& ping = m_SentPings[sequence - 1];
  if (ping.answered)
  {
    kxhelper::LogF(200, L"NetQualityPinger::ReceiveResponseData: received duplicate response %1%", sequence);
    return;
  }
  const uint32_t now = Now();
  if (ping.sendAt > now)
  {
    kxhelper::LogF(200, L"NetQualityPinger::ReceiveResponseData: inconsistent time, receivedAt %1% < sendAt %2%", now,
                   ping.sendAt);
    return;
  }
  if (response.receivedCount - 1 >= sequence)
  {
    kxhelper::LogF(200,
                   L"NetQualityPinger::ReceiveResponseData: inconsistent response, receivedCount %1% > "
                   L"responseToSequenceNumber %2%",
                   response.receivedCount, sequence);
    return;
  }

  ++m_AcceptedResponses;
  ping.answered = true;
  m_LastReceivedCount = response.receivedCount;
  m_LastRemoteJitter = response.jitter;
  m_RoundTrips->Add(now - ping.sendAt);
  // Both run clocks count milliseconds from their own start: the difference is signed.
  m_Delays->Add(static_cast<double>(now) - static_cast<double>(response.receivedAt));
  if (sequence == m_PingCount)
    ReportResult();
}

void NetQualityPinger::ReportResult()
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (m_ResultCallback)
  {
    NetQualityPingData::Result result;
    const uint64_t roundTrips = m_RoundTrips->GetCount();
    if (roundTrips > 0)
      result.averageRtt = static_cast<uint32_t>(m_RoundTrips->GetSum() / static_cast<double>(roundTrips));
    result.medianRtt = static_cast<uint32_t>(m_RoundTrips->GetMedian());
    result.lossToReceiverPercent = (1.0 - static_cast<double>(m_LastReceivedCount) / m_PingCount) * 100.0;
    if (m_AcceptedResponses > 0)
    {
      // The received count is the peer's word, and answers overtaking each other make the last
      // one smaller than the number accepted: a loss below zero means nothing, so it is 0.
      const double loss = (1.0 - static_cast<double>(m_AcceptedResponses) / m_LastReceivedCount) * 100.0;
      result.lossOfResponsesPercent = std::max(0.0, loss);
    }
    result.receiverJitter = m_LastRemoteJitter;
    result.senderJitter = static_cast<uint32_t>(std::lround(std::sqrt(m_Delays->GetVariance())));
    m_ResultCallback(result);
  }
  Reset();
}

void NetQualityPinger::Reset()
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  // A running recurring timer keeps itself alive: stop it before letting it go.
  if (m_PingTimer)
    m_PingTimer->Stop();
  m_PingTimer.reset();
  if (m_FinalTimer)
    m_FinalTimer->Stop();
  m_FinalTimer.reset();
  m_ResultCallback = ResultCallback();
  m_SentPings.clear();
  m_TestRunID = 0;
  m_PingCount = 0;
  m_SentCount = 0;
  m_AcceptedResponses = 0;
  m_LastReceivedCount = 0;
  m_LastRemoteJitter = 0;
  m_RoundTrips->Reset();
  m_Delays->Reset();
}

uint32_t NetQualityPinger::Now()
{
  return static_cast<uint32_t>(m_RunClock->GetElapsed() / 1000);
}

} // namespace kxdadivor
