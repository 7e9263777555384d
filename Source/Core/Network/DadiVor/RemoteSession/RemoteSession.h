#pragma once

// One logical link to one remote party (keep-alive server, master server, router or peer) above
// one or more carriers. It hands every received command to its command handler by type, chooses
// a carrier for every send (holding sends back while the carriers switch), and ends itself when
// its last established carrier ends.
//
// Threads: carrier and sending work runs on the session's strand (the public operations dispatch
// or post onto it). The identity (client ID, session type, identification, feature flags) is
// written during identification on the strand and read from any thread, so each is an atomic;
// the session ID and its reconnect check are kept under their own lock.

#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestResult.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionCarrierFactory.h"

#include <array>
#include <atomic>
#include <mutex>

namespace kxdadivor
{

class Carrier;
class ICarrierContainer;
class IConnection;

class RemoteSession : public IRemoteSession
{
public:
  using BandwidthResultCallback = std::function<void(const boost::shared_ptr<IRemoteSession>&)>;

  // A session over a connection this side opened (Dir_Outgoing), with its type.
  static boost::shared_ptr<IRemoteSession> CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                               SessionType type, const InternalStateFactory& factory);
  // A session over a connection the partner opened (Dir_Incoming); its type is set later.
  static boost::shared_ptr<IRemoteSession> CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                               const InternalStateFactory& factory);
  // The same with the carrier factories given instead of the installed ones.
  static boost::shared_ptr<IRemoteSession> CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                               SessionType type, const InternalStateFactory& factory,
                                                               const RemoteSessionCarrierFactory& carrierFactory);
  static boost::shared_ptr<IRemoteSession> CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                               const InternalStateFactory& factory,
                                                               const RemoteSessionCarrierFactory& carrierFactory);
  // Offered every accepted bandwidth result; empty at start.
  static void SetBandwidthResultCallback(const BandwidthResultCallback& callback);

  // Use CreateRemoteSession; public for make_shared. Throws bad_function_call for an empty factory.
  RemoteSession(Direction direction, const InternalStateFactory& factory,
                const RemoteSessionCarrierFactory& carrierFactory);
  ~RemoteSession() override;

  // Sending.
  void SendCmd(const kxhelper::CCommand& command, const SendHandler& handler, const SendHandler& ackHandler,
               kxhelper::CarrierType carrierType) override;
  void SendCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
               kxhelper::CarrierType carrierType) override;
  void SendCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                const SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  void SendCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler, const SendHandler& ackHandler,
                kxhelper::CarrierType carrierType) override;
  void PostCmd(const kxhelper::CCommand& command, const SendHandler& handler, const SendHandler& ackHandler,
               kxhelper::CarrierType carrierType) override;
  void PostCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
               kxhelper::CarrierType carrierType) override;
  void PostCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler, const SendHandler& ackHandler,
                kxhelper::CarrierType carrierType) override;
  void PostCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                const SendHandler& ackHandler, kxhelper::CarrierType carrierType) override;
  void SendPendingCmds() override;
  void DisconnectAndEndSession(int32_t reason) override;

  // Identity.
  uint64_t GetRemoteSessionNumber() const override { return m_RemoteSessionNumber; }
  uint32_t GetClientID() const override { return m_ClientID; }
  void setClientID(uint32_t clientID) override;
  SessionType GetSessionType() const override { return static_cast<SessionType>(m_SessionType.load()); }
  void setSessionType(SessionType type) override;
  Direction GetDirection() const override { return m_Direction; }
  Identification GetIdentification() const override;
  void SetIdentification(const Identification& identification) override;
  std::pair<uint32_t, uint16_t> GetSessionID() const override;
  void SetSessionID(uint32_t sessionID, uint16_t reconnectCheck) override;
  std::pair<uint32_t, uint16_t> GetOrCreateSessionID() override;
  uint32_t GetReceiveBufferSize() const override;
  void SetFeatureFlags(uint32_t flags) override { m_FeatureFlags = flags; }
  void AddFeatureFlags(uint32_t flags) override { m_FeatureFlags |= flags; }
  uint32_t GetFeatureFlags() const override { return m_FeatureFlags; }
  bool HasFeatureFlags(uint32_t mask) const override { return (m_FeatureFlags & mask) == mask; }
  void SetSupportsEndSession(bool value) override { m_SupportsEndSession = value; }
  bool SupportsEndSession() const override { return m_SupportsEndSession; }
  uint32_t GetCreationTick() const override { return m_CreationTick; }
  boost::shared_ptr<void> GetAttachedObject() const override;
  void SetAttachedObject(const boost::shared_ptr<void>& object) override;
  void SetBandwithEstimatorResult(const BandwidthTestResult& result) override;
  BandwidthTestResult GetBandwithEstimatorResult(uint32_t testType) const override;

  // Commands and carriers.
  IProcessCommandHandler& GetCommandHandler() override { return *m_CommandHandler; }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override;
  kxasyncwrapper::IStrand& GetStrand() override { return *m_Strand; }
  void CarrierEnded(kxhelper::CarrierType carrierType, const boost::shared_ptr<CarrierDeactivationState>& state,
                    bool forced) override;
  boost::shared_ptr<ICarrier> GetCarrier(kxhelper::CarrierType type) const override;
  boost::shared_ptr<ICarrier> GetCarrierForSending(kxhelper::CarrierType type) override;
  boost::shared_ptr<ICarrier> GetCarrierIfStable(kxhelper::CarrierType type) override;
  void AddCarrier(kxhelper::CarrierType type, bool activePartner) override;
  void EndCarriers(bool forced) override;
  void SetAllowedCarrierType(kxhelper::CarrierType type) override;
  bool IsCarrierTypeAllowed(kxhelper::CarrierType type) const override;
  bool HasActiveCarrier(kxhelper::CarrierType type) const override;
  kxhelper::CarrierType GetPrimaryCarrierType() const override;
  kxhelper::CarrierType GetPassiveCarrierType() const override;
  void ForceDefaultCarrier() override;
  void RequestRouterCarrier(const std::function<void(bool)>& callback) override;
  uint32_t GetCarrierConnectionType() const override;
  uint64_t GetConnectionCount() const override;
  bool AreAllCarriersStopping() const override;
  bool IsRouterCarrierEnding() const override;
  boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType carrierType) const override;
  void ChangeRouterAddress(const boost::asio::ip::address& address) override;
  std::wstring GetRouterConnectionText() const override;
  std::wstring GetConnectionType() const override;
  uint32_t GetPrimaryIpVersion() const override;
  void CloseCarriersWithText(const std::string& text) override;
  void ProcessProducerCommand(const kxhelper::CCommand& command) override;
  void NotifyProducersSwitchedToUdp() override;
  void ProcessCarrierSwitch(const kxhelper::CCommand& command) override;
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type) override;
  void SetCongestionReportTarget(const boost::weak_ptr<IRemoteSession>& target) override;
  void ResetCongestionReportTarget() override;
  uint32_t GetDeactivationValue(kxhelper::CarrierType type) const override;
  bool HasDeactivationValue(uint32_t value) const override;
  std::pair<bool, uint32_t> GetCarrierMetric(kxhelper::CarrierType type) const override;
  uint32_t GetRouterDeactivationValue() const override;
  bool IsRouterCarrierFinishing() const override;
  bool IsDeactivationComplete() const override;
  bool IsUdpToPartnerDeactivated() const override;
  uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType type) const override;
  uint32_t GetContainerCounter() const override;
  uint32_t GetUdpToRouterState() const override;

  // Traffic.
  void UpdateTransferRates() override;
  CarrierConnectionStatistics GetConnectionStatistics() const override;
  uint64_t GetBytesReceived() const override;
  uint64_t GetBytesSent() const override;
  uint64_t GetReceiveRate() const override;
  uint64_t GetSendRate() const override;
  void GetSessionInfo(RemoteSessionInfo& info) override;

private:
  using CommandPtr = boost::shared_ptr<kxhelper::CCommand>;
  using CommandsPtr = boost::shared_ptr<std::vector<kxhelper::CCommand>>;
  struct PendingSend
  {
    CommandsPtr commands;
    SendHandler handler;
    SendHandler ackHandler;
    kxhelper::CarrierType carrierType;
  };

  static boost::shared_ptr<IRemoteSession> Create(const boost::shared_ptr<IConnection>& connection, Direction direction,
                                                  const SessionType* type, const InternalStateFactory& factory,
                                                  const RemoteSessionCarrierFactory& carrierFactory);
  void AttachFirstCarrier(const boost::shared_ptr<IConnection>& connection);
  boost::shared_ptr<RemoteSession> SharedThis();
  void RunOnStrand(std::function<void()>&& work, bool post);

  // On the strand.
  void SendCmdInternal(const CommandPtr& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType);
  void SendCmdsInternal(const CommandsPtr& commands, const SendHandler& handler, const SendHandler& ackHandler,
                        kxhelper::CarrierType carrierType);
  void SendGroup(const CommandsPtr& commands, size_t begin, size_t end, const SendHandler& handler,
                 const SendHandler& ackHandler, kxhelper::CarrierType carrierType);
  void HoldBack(const CommandsPtr& commands, const SendHandler& handler, const SendHandler& ackHandler,
                kxhelper::CarrierType carrierType);
  void HandleMissingCarrier(const SendHandler& handler, const SendHandler& ackHandler,
                            kxhelper::CarrierType carrierType);
  void SendPendingCmdsInternal();
  void AddCarrierInternal(kxhelper::CarrierType type, bool activePartner);
  void AddRequestedCarrier(kxhelper::CarrierType type, const boost::shared_ptr<ICarrier>& carrier,
                           const std::function<void(const boost::shared_ptr<ICarrier>&, ICarrierContainer&)>& next);
  void CarrierEndedInternal(kxhelper::CarrierType type, const boost::shared_ptr<CarrierDeactivationState>& state,
                            bool forced);
  void CarrierRemoved(const boost::shared_ptr<ICarrier>& removed, bool forced);
  void EndCarriersInternal(bool forced);
  void DisconnectAndEndSessionInternal(int32_t reason);
  // The session is over: it leaves the register, its producers stop, held sends fail.
  void Finish();

  // Any thread.
  boost::shared_ptr<Carrier> GetCarrierBase(kxhelper::CarrierType type) const;
  std::vector<boost::shared_ptr<Carrier>> GetCarriersNotEnding() const;
  uint32_t CountActiveCarriers() const;

  // The strand first: the command handler takes it when it is made.
  std::unique_ptr<kxasyncwrapper::IStrand> m_Strand;
  std::unique_ptr<IProcessCommandHandler> m_CommandHandler;
  std::unique_ptr<CarrierProducerContainer> m_CarrierProducers;
  const uint64_t m_RemoteSessionNumber;
  const uint32_t m_CreationTick;
  std::array<BandwidthTestResult, 3> m_BandwidthResults;
  mutable std::mutex m_ResultMutex;
  std::atomic<bool> m_SupportsEndSession{false};
  boost::shared_ptr<void> m_AttachedObject;
  // On the strand.
  std::vector<PendingSend> m_PendingSends;
  bool m_Finished = false;
  std::atomic<bool> m_ProducersStopped{false};
  const RemoteSessionCarrierFactory m_CarrierFactory;
  std::unique_ptr<ICarrierContainer> m_CarrierContainer;
  std::atomic<uint32_t> m_ClientID{0};
  mutable std::mutex m_SessionIDMutex;
  uint32_t m_SessionID = 0;
  uint16_t m_ReconnectCheck = 0;
  std::atomic<uint64_t> m_SessionType{SessionType_Unknown};
  const Direction m_Direction;
  // Replaced whole, read whole: an atomic pointer to an immutable record.
  boost::shared_ptr<const Identification> m_Identification;
  std::atomic<uint32_t> m_FeatureFlags{0};
};

} // namespace kxdadivor
