#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"

namespace DadiVorTests
{

FakeBandwidthEstimator::FakeBandwidthEstimator(TickClock tickClock, bool startOnPacket)
  : CBandwidthEstimator(std::move(tickClock))
  , m_StartOnPacket(startOnPacket)
{
}

bool FakeBandwidthEstimator::ProcessTestPacket(const kxhelper::CCommand& command)
{
  const bool result = CBandwidthEstimator::ProcessTestPacket(command);
  if (m_StartOnPacket && !IsStarted())
    Start();
  return result;
}

void FakeBandwidthEstimator::SendCommand(const kxhelper::CCommand& command)
{
  sent.push_back(command);
  if (link)
    link(command);
}

void FakeBandwidthEstimator::SendCommands(const std::vector<kxhelper::CCommand>& commands)
{
  ++sendCommandsCalls;
  for (const kxhelper::CCommand& command : commands)
    SendCommand(command);
}

void FakeBandwidthEstimator::ReportResult(kxdadivor::BandwidthTestResult result)
{
  results.push_back(result);
}

} // namespace DadiVorTests
