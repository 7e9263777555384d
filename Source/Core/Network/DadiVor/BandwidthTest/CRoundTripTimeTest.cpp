#include "Core/Network/DadiVor/BandwidthTest/CRoundTripTimeTest.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"
#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTestVisitor.h"
#include "Core/Network/DadiVor/BandwidthTest/TypeBandwithTestVisitor.h"

#include <algorithm>
#include <limits>

namespace kxdadivor
{

namespace CRoundTripTimeTestDetail
{

constexpr uint32_t Interval = 500;

} // namespace CRoundTripTimeTestDetail

CRoundTripTimeTest::CRoundTripTimeTest(CBandwidthEstimator* estimator, MicroTimerSource timerSource)
  : CommandSender<CBandwidthEstimator>(estimator)
  , m_TimerSource(OrDefaultMicroTimerSource(std::move(timerSource)))
  , m_Pending(MaxPendingPings)
{
}

CRoundTripTimeTest::~CRoundTripTimeTest() = default;

void CRoundTripTimeTest::Accept(IBandwidthTestVisitor& visitor)
{
  visitor.Visit(*this);
}

void CRoundTripTimeTest::StartTest()
{
  BandwidthTestHeader ping;
  ping.testType = TypeBandwithTestVisitor::RoundTripTimeTestType;
  {
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    ping.sequenceNumber = ++m_SequenceCounter;
    m_Pending.push_back(PendingPing{ping.sequenceNumber, m_TimerSource()});
  }
  GetSender()->SendCommand(ping.ToCommand());
}

void CRoundTripTimeTest::ProcessTestRequest(const unsigned char* payload, std::size_t size)
{
  const std::optional<BandwidthTestHeader> ping = BandwidthTestHeader::Read(payload, size);
  if (!ping)
    return;
  BandwidthTestHeader response;
  response.testType = TypeBandwithTestVisitor::RoundTripTimeTestType;
  response.isResponse = 1;
  response.sequenceNumber = ping->sequenceNumber;
  GetSender()->SendCommand(response.ToCommand());
}

bool CRoundTripTimeTest::ProcessTestResult(const unsigned char* payload, std::size_t size)
{
  const std::optional<BandwidthTestHeader> response = BandwidthTestHeader::Read(payload, size);
  if (!response)
    return false;
  kxhelper::MicroTimerResult elapsed;
  {
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    const auto ping = std::find_if(m_Pending.begin(), m_Pending.end(), [&](const PendingPing& pending) {
      return pending.sequenceNumber == response->sequenceNumber;
    });
    if (ping == m_Pending.end())
      return true;
    // The ping stays pending: a repeated answer is measured again from the same start.
    elapsed = ping->timer->GetCheckedElapsed();
  }
  if (!elapsed.valid)
  {
    kxhelper::LogF(200, L"CRoundTripTimeTest::ProcessTestResult: timer unreliable, %1%", elapsed.message);
    return true;
  }
  // An answer held back for over an hour would wrap at 32 bits into a tiny round trip: clamp it.
  const int64_t largest = std::numeric_limits<uint32_t>::max();
  m_Statistics.AddSample(static_cast<uint32_t>(std::min(elapsed.value, largest)));
  return true;
}

uint32_t CRoundTripTimeTest::GetTestInterval()
{
  return CRoundTripTimeTestDetail::Interval;
}

BandwidthTestResult CRoundTripTimeTest::GetResult()
{
  return m_Statistics.GetResult(TypeBandwithTestVisitor::RoundTripTimeTestType);
}

bool CRoundTripTimeTest::IsActive()
{
  return true;
}

} // namespace kxdadivor
