#pragma once

// The remote session as the carriers and the accept server see it: one logical link to one
// remote party, above one or more carriers. Only the operations that the carriers and the
// accept server call are declared here; the remote session itself, with the rest of its
// operations, comes with the remote-session library and implements this interface.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/asio/ip/address.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <boost/weak_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CarrierDeactivationState;
class CarrierProducerContainer;
class ICarrier;
class IProcessCommandHandler;
class IRemoteSession;
struct BandwidthTestResult;
struct CarrierConnectionStatistics;
struct RemoteSessionInfo;

using SendHandler = std::function<void(const boost::system::error_code&)>;

enum SessionType : uint64_t
{
  SessionType_Unknown = 0,
  SessionType_MainKeepAliveConnection = 1,
  SessionType_KeepAliveConnection = 2,
  SessionType_RoutingSession = 3,
  SessionType_MasterConnect = 4,
  SessionType_Ping = 5,
  SessionType_KeepAliveRequest = 6,
};

enum Direction : uint64_t
{
  Dir_Unknown = 0,
  Dir_Incoming = 1,
  Dir_Outgoing = 2,
};

// The sending part of a remote session; other senders implement it too.
class IRemoteSender
{
public:
  virtual ~IRemoteSender();

  virtual void SendCmd(const kxhelper::CCommand& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType) = 0;
  virtual uint64_t GetRemoteSessionNumber() const = 0;

  // The remote session's further sending operations. The defaults serve senders that only
  // implement SendCmd: a batch goes command by command with both handlers on its last command.
  virtual void SendCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                        const SendHandler& ackHandler, kxhelper::CarrierType carrierType);
  virtual void PostCmd(const kxhelper::CCommand& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType);
  virtual void DisconnectAndEndSession(int32_t reason);
  // 0: no special participant roles (conferencee, recorder) come through this sender.
  virtual uint64_t GetSpecialRoleSupport() const;
};

// What GetRemoteSenderInfo answers.
struct RemoteSenderInfo
{
  uint64_t remoteSessionNumber = 0;
  uint32_t clientID = 0;
  uint32_t partnerGatewayLevel = 0;
  uint32_t featureFlags = 0;
  boost::weak_ptr<IRemoteSession> session;
};

class IRemoteSession : public IRemoteSender,
                       public boost::enable_shared_from_this<IRemoteSession>,
                       private boost::noncopyable
{
public:
  // The partner's CMD_IDENTIFY record: eight u32 fields (3 major, 4 minor protocol version,
  // 5 feature flags).
  using Identification = std::array<uint32_t, 8>;

  // Made for every incoming connection and passed on by whoever creates the session. Both
  // factories must be set once remote sessions are created; the accept server only carries it.
  struct InternalStateFactory
  {
    std::function<std::unique_ptr<IProcessCommandHandler>(IRemoteSession&)> CreateCommandHandler;
    std::function<std::unique_ptr<CarrierProducerContainer>(IRemoteSession&)> CreateCarrierProducers;
  };

  ~IRemoteSession() override;

  virtual uint32_t GetClientID() const = 0;
  virtual SessionType GetSessionType() const = 0;
  virtual Direction GetDirection() const = 0;
  virtual Identification GetIdentification() const = 0;
  // Session ID and reconnect check; zeros when none is assigned.
  virtual std::pair<uint32_t, uint16_t> GetSessionID() const = 0;
  virtual uint32_t GetReceiveBufferSize() const = 0;

  // The partner's feature bits.
  virtual void AddFeatureFlags(uint32_t flags) = 0;
  // True when all bits of the mask are set.
  virtual bool HasFeatureFlags(uint32_t mask) const = 0;
  virtual bool SupportsEndSession() const = 0;

  // Connection kind of the Router carrier (1 TCP, 2 HTTP, 3 UDP); 0 without one.
  virtual uint32_t GetCarrierConnectionType() const = 0;
  // Remote address of the carrier of that type; empty when there is none.
  virtual boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType carrierType) const = 0;

  virtual IProcessCommandHandler& GetCommandHandler() = 0;
  // A command a carrier of that type received and accepted; dispatched by command type.
  virtual void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) = 0;
  // A carrier of that type has ended; the session continues on its strand.
  virtual void CarrierEnded(kxhelper::CarrierType carrierType, const boost::shared_ptr<CarrierDeactivationState>& state,
                            bool endSession) = 0;
  // Serialises all carrier and sending work of the session.
  virtual kxasyncwrapper::IStrand& GetStrand() = 0;

  // The remote session's further operations. The defaults keep other implementations (test
  // sessions) small: they answer "nothing there" and change nothing; RemoteSession overrides all.
  using IRemoteSender::PostCmd;
  using IRemoteSender::SendCmd;
  using IRemoteSender::SendCmds;
  virtual void SendCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType);
  virtual void SendCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                        const SendHandler& ackHandler, kxhelper::CarrierType carrierType);
  virtual void PostCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                       kxhelper::CarrierType carrierType);
  virtual void PostCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                        const SendHandler& ackHandler, kxhelper::CarrierType carrierType);
  virtual void PostCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                        const SendHandler& ackHandler, kxhelper::CarrierType carrierType);

  // Identity. A client ID and a session type are set at most once.
  virtual void setClientID(uint32_t clientID);
  // Field 2 of the identification.
  virtual uint32_t GetPartnerGatewayLevel() const;
  virtual void setSessionType(SessionType type);
  virtual void SetIdentification(const Identification& identification);
  virtual void SetSessionID(uint32_t sessionID, uint16_t reconnectCheck);
  virtual std::pair<uint32_t, uint16_t> GetOrCreateSessionID();
  virtual void SetFeatureFlags(uint32_t flags);
  virtual uint32_t GetFeatureFlags() const;
  // Fields 6 and 7 of the identification.
  virtual uint32_t GetCapabilityBits1() const;
  virtual uint32_t GetCapabilityBits2() const;
  virtual void SetSupportsEndSession(bool value);
  virtual uint32_t GetCreationTick() const;
  virtual RemoteSenderInfo GetRemoteSenderInfo();
  virtual uint64_t GetSpareValue() const;
  virtual bool IsAvailable() const;
  virtual boost::shared_ptr<void> GetAttachedObject() const;
  virtual void SetAttachedObject(const boost::shared_ptr<void>& object);
  virtual void SetBandwithEstimatorResult(const BandwidthTestResult& result);
  virtual BandwidthTestResult GetBandwithEstimatorResult(uint32_t testType) const;

  bool HasFeatureFlag1() const { return HasFeatureFlags(1); }
  bool HasFeatureFlag2() const { return HasFeatureFlags(2); }
  // The partner speaks CCommand V2, which acknowledged sends need.
  bool SupportsCCmdV2() const { return HasFeatureFlags(4); }
  bool HasFeatureFlag8() const { return HasFeatureFlags(8); }
  bool SupportsRouterCommands() const { return HasFeatureFlags(16); }
  bool HasFeatureFlag32() const { return HasFeatureFlags(32); }
  bool HasCapabilityBits1() const { return HasFeatureFlags(256); }
  bool HasCapabilityBits2() const { return HasFeatureFlags(16384); }
  bool HasFeatureFlag4096() const { return HasFeatureFlags(4096); }
  bool HasFeatureFlag262144() const { return HasFeatureFlags(262144); }

  // Carriers.
  virtual boost::shared_ptr<ICarrier> GetCarrier(kxhelper::CarrierType type) const;
  // Resolves the selectors; throws CarrierTransistioningException during a switch.
  virtual boost::shared_ptr<ICarrier> GetCarrierForSending(kxhelper::CarrierType type);
  virtual boost::shared_ptr<ICarrier> GetCarrierIfStable(kxhelper::CarrierType type);
  virtual void AddCarrier(kxhelper::CarrierType type, bool activePartner);
  virtual void EndCarriers(bool forced);
  virtual void SetAllowedCarrierType(kxhelper::CarrierType type);
  virtual bool IsCarrierTypeAllowed(kxhelper::CarrierType type) const;
  virtual bool HasActiveCarrier(kxhelper::CarrierType type) const;
  virtual kxhelper::CarrierType GetPrimaryCarrierType() const;
  virtual kxhelper::CarrierType GetPassiveCarrierType() const;
  virtual bool MayTriggerUdpToRouter() const;
  virtual void ForceDefaultCarrier();
  virtual void RequestRouterCarrier(const std::function<void(bool)>& callback);
  virtual void SendPendingCmds();
  virtual uint64_t GetConnectionCount() const;
  virtual bool AreAllCarriersStopping() const;
  virtual bool IsRouterCarrierEnding() const;
  virtual void SetVerboseEndReport(kxhelper::CarrierType type);
  virtual void ChangeRouterAddress(const boost::asio::ip::address& address);
  virtual std::wstring GetRouterConnectionText() const;
  virtual std::wstring GetConnectionType() const;
  virtual uint32_t GetPrimaryIpVersion() const;
  virtual uint16_t GetPrimaryCarrierValue() const;
  virtual void CloseCarriersWithText(const std::string& text);
  virtual void ProcessProducerCommand(const kxhelper::CCommand& command);
  virtual void NotifyProducersSwitchedToUdp();
  virtual void ProcessCarrierSwitch(const kxhelper::CCommand& command);
  virtual void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type);
  virtual void SetCongestionReportTarget(const boost::weak_ptr<IRemoteSession>& target);
  virtual void ResetCongestionReportTarget();

  // What the ended carriers left behind (their deactivation states) and the container knows.
  virtual uint32_t GetDeactivationValue(kxhelper::CarrierType type) const;
  virtual bool HasDeactivationValue(uint32_t value) const;
  virtual std::pair<bool, uint32_t> GetCarrierMetric(kxhelper::CarrierType type) const;
  virtual uint32_t GetRouterDeactivationValue() const;
  virtual bool IsRouterCarrierFinishing() const;
  virtual bool IsDeactivationComplete() const;
  virtual bool IsUdpToPartnerDeactivated() const;
  virtual bool UdpToPartnerFlushedSendBuffer() const;
  virtual uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType type) const;
  virtual uint32_t GetContainerCounter() const;
  virtual uint32_t GetUdpToRouterState() const;

  // Traffic, summed over the carriers that are not ending.
  virtual void UpdateTransferRates();
  virtual CarrierConnectionStatistics GetConnectionStatistics() const;
  virtual uint64_t GetBytesReceived() const;
  virtual uint64_t GetBytesSent() const;
  virtual uint64_t GetReceiveRate() const;
  virtual uint64_t GetSendRate() const;
  virtual void GetSessionInfo(RemoteSessionInfo& info);
};

// "SessionType_Unknown" ... "SessionType_KeepAliveRequest"; "SessionType_?" for other values.
std::wstring SessionTypeToString(uint64_t type);
// "Dir_Unknown", "Dir_Incoming", "Dir_Outgoing"; "Dir_?" for other values.
std::wstring DirectionToString(uint64_t direction);

} // namespace kxdadivor
