#pragma once

// Stands in for the client estimator of the UDP hole-punching library: records what the tests
// send and report, hands sent commands to an optional link, and, when asked, starts itself on
// the first test packet it receives, as the client estimator does.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"

#include <functional>
#include <vector>

namespace DadiVorTests
{

class FakeBandwidthEstimator : public kxdadivor::CBandwidthEstimator
{
public:
  explicit FakeBandwidthEstimator(TickClock tickClock = TickClock(), bool startOnPacket = false);

  bool ProcessTestPacket(const kxhelper::CCommand& command) override;
  void SendCommand(const kxhelper::CCommand& command) override;
  void SendCommands(const std::vector<kxhelper::CCommand>& commands) override;
  void ReportResult(kxdadivor::BandwidthTestResult result) override;

  // Each sent command, in order; empty: only recorded.
  std::function<void(const kxhelper::CCommand&)> link;
  std::vector<kxhelper::CCommand> sent;
  std::vector<kxdadivor::BandwidthTestResult> results;
  int sendCommandsCalls = 0;

private:
  bool m_StartOnPacket;
};

} // namespace DadiVorTests
