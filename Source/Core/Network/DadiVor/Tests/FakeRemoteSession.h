#pragma once

// A remote session for carrier tests: a strand on the process-wide I/O service, settable
// identity and feature bits, and the command routing of the process command handler for the
// carrier's own commands (CMD_ENDSESSION, CMD_DISCONNECT, CMD_KEEPALIVEBEEP go back to the
// carrier). It records every command handed to it and every carrier end.

#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kxdadivor
{
class Carrier;
}

namespace DadiVorTests
{

class FakeProcessCommandHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;

  bool AcceptRemoteAddressChange(const boost::asio::ip::address& address, kxhelper::CarrierType carrier) override;
  void NotifyConnectionTerminatedForcibly() override { ++terminatedForcibly; }
  void NotifyLastConnectionRemoved() override { ++lastConnectionRemoved; }
  void NotifyEndSessionReceived(kxhelper::CarrierType, uint32_t reason) override
  {
    endSessionReason = reason;
    ++endSessionReceived;
  }

  std::atomic<bool> acceptAddresses{true};
  std::atomic<int> addressQuestions{0};
  std::atomic<int> terminatedForcibly{0};
  std::atomic<int> lastConnectionRemoved{0};
  std::atomic<int> endSessionReceived{0};
  std::atomic<uint32_t> endSessionReason{0};
};

class FakeRemoteSession : public kxdadivor::IRemoteSession
{
public:
  struct Received
  {
    uint16_t type;
    std::vector<unsigned char> payload;
  };
  struct Ended
  {
    kxhelper::CarrierType carrierType;
    boost::shared_ptr<kxdadivor::CarrierDeactivationState> state;
    bool endSession;
  };

  explicit FakeRemoteSession(kxdadivor::Direction direction = kxdadivor::Dir_Incoming);
  // With a session type and a fixed remote-session number (connection tests).
  FakeRemoteSession(kxdadivor::Direction direction, kxdadivor::SessionType type, uint64_t number = 7);
  ~FakeRemoteSession() override;

  // The carrier whose own commands come back to it.
  void SetCarrier(const boost::shared_ptr<kxdadivor::Carrier>& carrier) { m_Carrier = carrier; }
  void SetClientID(uint32_t id) { m_ClientID = id; }
  void SetFeatureFlags(uint32_t flags) { m_FeatureFlags = flags; }
  void SetSupportsEndSession(bool value) { m_SupportsEndSession = value; }

  std::vector<Received> GetReceived() const;
  std::vector<uint16_t> GetReceivedTypes() const;
  std::vector<Ended> GetEnded() const;
  size_t GetEndedCount() const;
  FakeProcessCommandHandler& GetHandler() { return m_Handler; }

  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
               const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  uint64_t GetRemoteSessionNumber() const override { return m_Number; }
  uint32_t GetClientID() const override { return m_ClientID; }
  kxdadivor::SessionType GetSessionType() const override { return m_Type; }
  kxdadivor::Direction GetDirection() const override { return m_Direction; }
  Identification GetIdentification() const override { return Identification{{7, 0, 400, 2, 41, 0, 0, 0}}; }
  std::pair<uint32_t, uint16_t> GetSessionID() const override { return {12345678, 99}; }
  uint32_t GetReceiveBufferSize() const override { return 65536; }
  void AddFeatureFlags(uint32_t flags) override { m_FeatureFlags |= flags; }
  bool HasFeatureFlags(uint32_t mask) const override { return (m_FeatureFlags & mask) == mask; }
  bool SupportsEndSession() const override { return m_SupportsEndSession; }
  uint32_t GetCarrierConnectionType() const override { return m_ConnectionKind; }
  boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType carrierType) const override;
  kxdadivor::IProcessCommandHandler& GetCommandHandler() override { return m_Handler; }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override;
  void CarrierEnded(kxhelper::CarrierType carrierType,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state, bool endSession) override;
  kxasyncwrapper::IStrand& GetStrand() override { return *m_Strand; }

  // Counts of everything handed to ProcessCommand; with recordPayloads false nothing else is kept
  // (benchmarks).
  std::atomic<uint64_t> receivedCount{0};
  std::atomic<uint64_t> receivedBytes{0};
  std::atomic<bool> recordPayloads{true};
  // Sent through SendCmd (congestion notices).
  std::vector<kxhelper::CCommand> sentCommands;
  uint32_t m_ConnectionKind = 1;
  boost::asio::ip::address m_RouterAddress;

  // Ending the session: counts the requests and keeps the last reason.
  void DisconnectAndEndSession(int32_t reason) override
  {
    lastEndReason = reason;
    ++endRequests;
  }
  std::atomic<int32_t> lastEndReason{0};
  std::atomic<int> endRequests{0};

private:
  const uint64_t m_Number;
  std::unique_ptr<kxasyncwrapper::IStrand> m_Strand;
  FakeProcessCommandHandler m_Handler;
  boost::weak_ptr<kxdadivor::Carrier> m_Carrier;
  kxdadivor::Direction m_Direction;
  kxdadivor::SessionType m_Type = kxdadivor::SessionType_RoutingSession;
  std::atomic<uint32_t> m_ClientID{7};
  std::atomic<uint32_t> m_FeatureFlags{0};
  std::atomic<bool> m_SupportsEndSession{true};
  mutable std::mutex m_Mutex;
  std::vector<Received> m_Received;
  std::vector<Ended> m_Ended;
};

} // namespace DadiVorTests
