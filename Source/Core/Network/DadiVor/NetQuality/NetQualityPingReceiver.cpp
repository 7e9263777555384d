#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiver.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityDelayStatistics.h"

#include <cmath>

namespace kxdadivor
{

NetQualityPingReceiver::NetQualityPingReceiver(std::unique_ptr<kxhelper::IMicroTimer> runClock)
  : m_RunClock(std::move(runClock))
  , m_Delays(std::make_unique<NetQualityDelayStatistics>())
{
}

NetQualityPingReceiver::~NetQualityPingReceiver() = default;

void NetQualityPingReceiver::SetResponseCallback(ResponseCallback responseCallback)
{
  m_ResponseCallback = std::move(responseCallback);
}

void NetQualityPingReceiver::ReceiveRequestData(const NetQualityPingData::Request& request)
{
  if (!m_ResponseCallback)
    return;
  if (request.sequenceNumber == 0)
  {
    kxhelper::LogF(70, L"NetQualityPingReceiver::ReceiveRequestData: received invalid seqnr %1%",
                   request.sequenceNumber);
    return;
  }
  const bool newRun = request.testRunID != 0 ? request.testRunID != m_TestRunID : request.sequenceNumber == 1;
  uint32_t receivedAt = 0;
  if (newRun)
  {
    m_TestRunID = request.testRunID;
    m_ReceivedCount = 1;
    m_RunClock->Start();
    m_Delays->Reset();
  }
  else
  {
    ++m_ReceivedCount;
    receivedAt = static_cast<uint32_t>(m_RunClock->GetElapsed() / 1000);
  }
  // Both run clocks count milliseconds from their own start: the difference is signed.
  m_Delays->Add(static_cast<double>(receivedAt) - static_cast<double>(request.sendAt));

  NetQualityPingData::Response response;
  response.testRunID = request.testRunID;
  response.responseToSequenceNumber = request.sequenceNumber;
  response.receivedAt = receivedAt;
  response.receivedCount = m_ReceivedCount;
  response.jitter = static_cast<uint32_t>(std::sqrt(m_Delays->GetVariance()));
  m_ResponseCallback(response);
}

} // namespace kxdadivor
