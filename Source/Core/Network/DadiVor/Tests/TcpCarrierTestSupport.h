#pragma once

// A TCP carrier whose strand-confined state tests can reach, over a fake connection, on a manual
// clock.

#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"

namespace DadiVorTests
{

class InspectableTcpCarrier : public kxdadivor::TcpCarrier
{
public:
  using TcpCarrier::CreateDeactivationState;
  using TcpCarrier::HandleAckNumber;
  using TcpCarrier::TcpCarrier;

  // Runs on the carrier's strand and waits for it.
  void RunOnStrand(const std::function<void()>& work);
  void SetCounters(uint32_t lastCmdSent, uint32_t lastAckReceived)
  {
    m_LastCmdSent = lastCmdSent;
    m_LastAckReceived = lastAckReceived;
  }
  bool IsSending() const { return m_Sending; }
  // The connect continuation of an outgoing reconnect, as the new connection's connect calls it.
  void SimulateReconnected(const std::string& redirect = std::string());
};

// Distinct remote-session numbers for the sessions of one test process.
uint64_t NextSessionNumber();

struct TcpCarrierUnderTest
{
  explicit TcpCarrierUnderTest(kxdadivor::Direction direction = kxdadivor::Dir_Incoming, uint32_t featureFlags = 4,
                               kxdadivor::SessionType type = kxdadivor::SessionType_RoutingSession,
                               bool withConnection = true);
  ~TcpCarrierUnderTest();

  void Receive(const std::vector<unsigned char>& bytes);
  void Settle();
  std::vector<ParsedCommand> Written() const { return ParseWritten(connection->GetWritten()); }
  // Sends a CMD_DATA with the payload on the strand-free path.
  void Send(const std::vector<unsigned char>& payload, Completion* sent = nullptr, Completion* acknowledged = nullptr,
            uint16_t type = kxhelper::CMD_DATA);

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<FakeConnection> connection = boost::make_shared<FakeConnection>();
  boost::shared_ptr<InspectableTcpCarrier> carrier;
};

} // namespace DadiVorTests
