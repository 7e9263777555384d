#pragma once

// A remote session for carrier tests: a strand on the process-wide I/O service, settable
// identity and feature bits, and the command routing of the process command handler for the
// carrier's own commands (CMD_ENDSESSION, CMD_DISCONNECT, CMD_KEEPALIVEBEEP go back to the
// carrier). It records every command handed to it and every carrier end.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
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

  void NotifyReconnectPossible() override { ++reconnectPossible; }
  void NotifyReconnectAnswered(bool) override { ++reconnectAnswered; }
  bool IsReconnectAllowed() override { return reconnectAllowed; }
  void NotifyReconnectSucceeded() override { ++reconnectSucceeded; }

  std::atomic<bool> reconnectAllowed{false};
  std::atomic<int> reconnectPossible{0};
  std::atomic<int> reconnectAnswered{0};
  std::atomic<int> reconnectSucceeded{0};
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
  struct Sent
  {
    kxhelper::CCommand command;
    kxhelper::CarrierType carrierType;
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

  std::vector<Received> GetReceived() const;
  std::vector<uint16_t> GetReceivedTypes() const;
  std::vector<Ended> GetEnded() const;
  size_t GetEndedCount() const;
  FakeProcessCommandHandler& GetHandler() { return m_Handler; }

  using IRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& handler,
               const kxdadivor::SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  uint64_t GetRemoteSessionNumber() const override { return m_Number; }
  uint32_t GetClientID() const override { return m_ClientID; }
  kxdadivor::SessionType GetSessionType() const override { return m_Type; }
  kxdadivor::Direction GetDirection() const override { return m_Direction; }
  Identification GetIdentification() const override;
  std::pair<uint32_t, uint16_t> GetSessionID() const override;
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
  // Records each change; the client ID is taken as the session does (only while 0 or equal).
  void setClientID(uint32_t clientID) override;
  void SetIdentification(const Identification& identification) override;
  void SetFeatureFlags(uint32_t flags) override { m_FeatureFlags = flags; }
  void SetSupportsEndSession(bool value) override { m_SupportsEndSession = value; }
  void SetSessionID(uint32_t sessionID, uint16_t reconnectCheck) override;
  std::pair<uint32_t, uint16_t> GetOrCreateSessionID() override;
  // From the carrier container when one is set, else the carrier set with SetCarrier when its type
  // matches.
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType carrierType) const override;

  uint32_t GetFeatureFlags() const { return m_FeatureFlags; }
  // Copies of what went through SendCmd, with the carrier types asked for.
  std::vector<kxhelper::CCommand> GetSentCommands() const;
  std::vector<kxhelper::CarrierType> GetSentCarrierTypes() const;
  std::atomic<int> identificationsSet{0};
  std::atomic<int> clientIDsSet{0};
  std::atomic<int> sessionIDsCreated{0};
  void AddCarrier(kxhelper::CarrierType type, bool activePartner) override;
  bool MayTriggerUdpToRouter() const override { return udpToRouterAllowed; }
  bool AreAllCarriersStopping() const override;
  void SendPendingCmds() override { ++heldCommandsSent; }

  // The carrier container the session answers carrier questions from (none: no carriers).
  void SetCarrierContainer(kxdadivor::ICarrierContainer* container) { m_Container = container; }
  std::vector<std::pair<kxhelper::CarrierType, bool>> GetRequestedCarriers() const;
  // Everything sent through SendCmd, with the carrier type it was sent on.
  std::vector<Sent> GetSent() const;
  // Called for every command sent through SendCmd, with its carrier type (a peer's receive).
  std::function<void(const kxhelper::CCommand&, kxhelper::CarrierType)> onSend;
  std::atomic<bool> udpToRouterAllowed{true};
  std::atomic<bool> allCarriersEnding{false};
  std::atomic<int> heldCommandsSent{0};
  void EndCarriers(bool forced) override;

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
  std::vector<kxhelper::CarrierType> m_SentCarrierTypes;
  Identification m_Identification{{7, 0, 400, 2, 41, 0, 0, 0}};
  std::pair<uint32_t, uint16_t> m_SessionID{12345678, 99};
  kxdadivor::ICarrierContainer* m_Container = nullptr;
  std::vector<std::pair<kxhelper::CarrierType, bool>> m_RequestedCarriers;
  std::vector<Sent> m_Sent;
};

} // namespace DadiVorTests
