#include "Core/Network/DadiVor/BandwidthTest/CCapacityTest.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"
#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTestVisitor.h"
#include "Core/Network/DadiVor/BandwidthTest/TypeBandwithTestVisitor.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace kxdadivor
{

namespace CCapacityTestDetail
{

constexpr uint32_t Interval = 5000;
// Below this filtered average (kbit/s) the link is too slow to be tested further.
constexpr uint32_t MinimumCapacity = 128;

} // namespace CCapacityTestDetail

CCapacityTest::CCapacityTest(CBandwidthEstimator* estimator, uint32_t packetSize, uint32_t overhead,
                             MicroTimerSource timerSource)
  : CommandSender<CBandwidthEstimator>(estimator)
  , m_TrainTimer(OrDefaultMicroTimerSource(std::move(timerSource))())
  , m_PacketSize(std::max<uint32_t>(packetSize, BandwidthTestHeader::Size))
  , m_Overhead(overhead)
{
}

CCapacityTest::~CCapacityTest() = default;

void CCapacityTest::Accept(IBandwidthTestVisitor& visitor)
{
  visitor.Visit(*this);
}

void CCapacityTest::StartTest()
{
  const uint32_t count = m_Statistics.HasResult() ? 20 : 10;
  BandwidthTestHeader header;
  header.testType = TypeBandwithTestVisitor::CapacityTestType;
  kxhelper::CCommand packet = header.ToCommand(m_PacketSize);

  std::vector<kxhelper::CCommand> train;
  train.reserve(count);
  const auto append = [&](uint32_t position) {
    header.trainPosition = position;
    header.Write(packet.GetData());
    train.push_back(packet);
  };
  append(BandwidthTestHeader::TrainFirst);
  for (uint32_t i = 0; i < count - 2; ++i)
    append(BandwidthTestHeader::TrainMiddle);
  append(BandwidthTestHeader::TrainLast);
  GetSender()->SendCommands(train);
}

void CCapacityTest::ProcessTestRequest(const unsigned char* payload, std::size_t size)
{
  const std::optional<BandwidthTestHeader> request = BandwidthTestHeader::Read(payload, size);
  if (!request)
    return;
  if ((request->trainPosition & BandwidthTestHeader::TrainFirst) != 0)
  {
    m_TrainTimer->Start();
    return;
  }
  if ((request->trainPosition & BandwidthTestHeader::TrainLast) == 0)
    return;

  const kxhelper::MicroTimerResult elapsed = m_TrainTimer->GetCheckedElapsed();
  BandwidthTestHeader response;
  response.testType = TypeBandwithTestVisitor::CapacityTestType;
  response.isResponse = 1;
  response.elapsedMicroseconds = 1;
  if (elapsed.valid)
    response.elapsedMicroseconds = static_cast<uint64_t>(elapsed.value);
  else
    kxhelper::LogF(200, L"CCapacityTest::ProcessTestRequest: timer unreliable, %1%", elapsed.message);
  GetSender()->SendCommand(response.ToCommand());
}

bool CCapacityTest::ProcessTestResult(const unsigned char* payload, std::size_t size)
{
  const std::optional<BandwidthTestHeader> response = BandwidthTestHeader::Read(payload, size);
  // An elapsed time of 0 (the whole train within one microsecond, or a broken peer) measures
  // nothing: no sample, instead of a division by zero.
  if (!response || response->elapsedMicroseconds == 0)
    return false;

  const uint32_t packets = m_Statistics.HasResult() ? 19 : 9; // those after the timer's start
  const uint64_t bits = uint64_t(uint32_t((m_PacketSize + m_Overhead) * 8)) * packets;
  const double kbitPerSecond = static_cast<double>(bits) / static_cast<double>(response->elapsedMicroseconds) * 1000.0;
  // A tiny elapsed time gives a huge rate: clamp it to the largest sample rather than overflow.
  const double largest = std::numeric_limits<uint32_t>::max();
  m_Statistics.AddSample(static_cast<uint32_t>(std::min(kbitPerSecond, largest)));

  if (m_Aborted)
    return true;
  const BandwidthTestResult result = GetResult();
  if (result.value > 0 && result.value < CCapacityTestDetail::MinimumCapacity && m_Statistics.GetSampleCount() >= 2)
  {
    kxhelper::LogF(100, L"Aborting Capacity test, low capacity detected (%1% kbit/s).", result.value);
    m_Aborted = true;
  }
  return true;
}

uint32_t CCapacityTest::GetTestInterval()
{
  return CCapacityTestDetail::Interval;
}

BandwidthTestResult CCapacityTest::GetResult()
{
  BandwidthTestResult result = m_Statistics.GetResult(TypeBandwithTestVisitor::CapacityTestType);
  if (m_Aborted)
    result.quality = BandwidthTestResult::QualityAborted;
  return result;
}

bool CCapacityTest::IsActive()
{
  return !m_Aborted;
}

} // namespace kxdadivor
