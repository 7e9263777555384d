#pragma once

// The command handler of a remote session. The session hands it every command its carriers
// received; the handler turns the command type into a call of one virtual operation, and the
// concrete handler of a kind of link (keep-alive, master connect, routing) replaces the
// operations that mean something there. Every operation has a default: the generic work every
// link needs (identification, session ID, carrier forwarding, router commands and their
// acknowledgements, bucket-stream acknowledgements), or a level-400 line saying that it is not
// implemented.
//
// Runs on the session's strand only (the relay calls back on the same thread), so the bucket
// bookkeeping has no lock.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/SteadyMicroClock.h"

#include <boost/asio/ip/address.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxhelper
{
class CRCmdAck;
struct tRouterCmd;
} // namespace kxhelper

namespace kxdadivor
{

class Carrier;
class ICarrier;
class IRemoteSession;
class IRouterCommandHandlerRelay;
struct ReceivedRouterBCmd;

// The CMD_IDENTIFY record: eight u32 fields (0 client ID, 2 gateway level, 3 and 4 protocol
// major and minor version, 5 feature flags, 6 and 7 capability bits).
using IdentificationRecord = std::array<uint32_t, 8>;

// This program's identification: own client ID, gateway level, version 2.41, feature flags and
// the capability words of the installed client capabilities. Anonymous senders set field 0 to 0.
void FillIdentification(IdentificationRecord& record);

class IProcessCommandHandler : private boost::noncopyable
{
public:
  // Versions of the identification from which a field means something.
  static constexpr uint32_t ProtocolMajorVersion = 2;
  static constexpr uint32_t ProtocolMinorVersion = 41;
  static constexpr uint32_t MinorVersionSessionID = 37;
  static constexpr uint32_t MinorVersionFeatureFlags = 41;
  static constexpr uint32_t OwnFeatureFlags = 0x1679F;
  // Open buckets tracked per handler and by all handlers of the process together; buckets of
  // further stream ids are acknowledged but not measured.
  static constexpr size_t MaxOpenBuckets = 1024;
  static constexpr size_t MaxOpenBucketsPerProcess = 65536;

  // Takes the session's strand and a relay from the installed relay factory.
  explicit IProcessCommandHandler(IRemoteSession& session);
  virtual ~IProcessCommandHandler();

  // The command-type dispatch of types 89 and below; a non-empty acknowledgement gets result 1
  // unless a handler completes it otherwise.
  virtual void ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                     const boost::shared_ptr<kxhelper::CRCmdAck>& ack);
  virtual void ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataStream(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  // Acknowledges every bucket and measures the bucket throughput.
  virtual void CmdDataBucketStream(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataBucketStreamAck(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataDirected(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  // The session's last carrier has ended (after CancelTimers); nothing.
  virtual void RemoteSessionEnded(const boost::shared_ptr<ICarrier>& carrier, bool forced);
  // Asked before a carrier adopts a changed partner address; true.
  virtual bool AcceptRemoteAddressChange(const boost::asio::ip::address& address, kxhelper::CarrierType carrier);
  virtual void NotifyReconnectPossible();
  // The wait for a replacement of a carrier's last connection ran out; nothing.
  virtual void NotifyConnectionTerminatedForcibly();
  virtual void NotifyReconnectAnswered(bool answered);
  // A carrier received the partner's CMD_ENDSESSION with this reason; nothing.
  virtual void NotifyEndSessionReceived(kxhelper::CarrierType carrier, uint32_t reason);
  virtual void CancelTimers();
  // False: the TCP carrier does not reconnect.
  virtual bool IsReconnectAllowed();
  // A CCommand delivered by the relay: the dispatch with its acknowledgement, whatever its type.
  virtual void ProcessRouterCmdCCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                    const kxhelper::tRouterCmd& header,
                                    const boost::shared_ptr<kxhelper::CRCmdAck>& ack);
  // A carrier of an outgoing session lost its last connection and started to reconnect; nothing.
  virtual void NotifyLastConnectionRemoved();
  virtual void NotifyReconnectSucceeded();
  virtual void ReceiveCmdIdentify(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  // The identification as kept, at the end of ReceiveCmdIdentify; nothing.
  virtual void HandleIdentification(const IdentificationRecord& identification);
  virtual void ReceiveCmdDisconnect(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void ReceiveKeepAliveBeep(kxhelper::CarrierType carrier);
  virtual void ReceivedCmdPingOk(const kxhelper::CCommand& command);
  virtual void ReceiveCmdRequestKeepAlive(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void ReceivedCmdPing(const kxhelper::CCommand& command);
  virtual void ReceivedCmdBuddy(const kxhelper::CCommand& command);
  virtual void ReceivedCmdBuddyRuz(const kxhelper::CCommand& command);
  virtual void CmdRequestRouteBuddy(const kxhelper::CCommand& command);
  virtual void CmdRequestRouteEncrypted(const kxhelper::CCommand& command);
  virtual void RCmdStartMeeting(const ReceivedRouterBCmd& record);
  virtual void RCmdCompleteRoutingMap(const ReceivedRouterBCmd& record);
  virtual void RCmdChangeRoutingMap(const ReceivedRouterBCmd& record);
  // Completes the pending acknowledgement the command answers (posted).
  virtual void RCmdAck(const ReceivedRouterBCmd& record);
  // Completes the pending acknowledgement with "no route" (posted).
  virtual void RCmdNoRoute(const ReceivedRouterBCmd& record);
  virtual void RCmdPingRouter(const ReceivedRouterBCmd& record);
  virtual void RCmdPingRouterResponse(const ReceivedRouterBCmd& record);
  // The acknowledgement is the answer.
  virtual void RCmdPing(const ReceivedRouterBCmd& record);
  virtual void RCmdSecureNetwork(const ReceivedRouterBCmd& record);
  virtual void RCmdCompleteProviderRegistrationMap(const ReceivedRouterBCmd& record);
  virtual void RCmdChangeProviderRegistrationMap(const ReceivedRouterBCmd& record);
  virtual void CmdKeepaliveRequest(const kxhelper::CCommand& command);
  virtual void CmdRequestRoutingSession(const kxhelper::CCommand& command);
  virtual void CmdConnectToWaitingthread(const kxhelper::CCommand& command);
  virtual void CmdRequestConnect(const kxhelper::CCommand& command);
  virtual void CmdSessionMode(const kxhelper::CCommand& command);
  virtual void CmdTimeout(const kxhelper::CCommand& command);
  virtual void CmdDisconnectSwitchToUDP();
  virtual void CmdNoPartnerConnect();
  virtual void CmdSendmodeUDP(const kxhelper::CCommand& command);
  virtual void CmdNewMasterLogin(const kxhelper::CCommand& command);
  virtual void CmdRouteCmdToClient(const kxhelper::CCommand& command);
  virtual void ReceivedMasterResponse(const kxhelper::CCommand& command);
  virtual void ReceivedMasterCommand(const kxhelper::CCommand& command);
  virtual void CmdKxConFailed(const kxhelper::CCommand& command);
  virtual void CmdEndSession(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdSessionID(const kxhelper::CCommand& command);
  virtual void CmdReconnectToSession(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdReconnectToSessionAnswer(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdOk(const kxhelper::CCommand& command);
  virtual void CmdFailed(const kxhelper::CCommand& command);
  virtual void CmdKeepAliveRequestAnswer(const kxhelper::CCommand& command);
  virtual void CmdMeetingControl(const kxhelper::CCommand& command);
  virtual void CmdCarrierSwitch(const kxhelper::CCommand& command);
  virtual void CmdMeetingAuthentication(const kxhelper::CCommand& command);
  virtual void CmdCongestionControl(const kxhelper::CCommand& command);
  // Hands chunks of a partner that takes router commands to the relay.
  virtual void CmdRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdPartnerReconnect(const kxhelper::CCommand& command);
  virtual void CmdBandwidthTest(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdRequestUdpToRouter(const kxhelper::CCommand& command);

  // A router BCommand from the relay, by class and command type.
  void ProcessRouterCmdBCmd(const ReceivedRouterBCmd& record);

  IRemoteSession& GetSession() const { return m_Session; }
  // The empty acknowledgement of commands that came without one (no function-local static: its
  // guard would be checked for every received command).
  static const boost::shared_ptr<kxhelper::CRCmdAck> NoAck;
  // Empty when no relay factory is installed.
  IRouterCommandHandlerRelay* GetRouterCommandHandler() const { return m_RouterCommandHandler.get(); }
  // The clock of the bucket durations (tests move it themselves).
  void SetClock(SteadyMicroClock clock) { m_Clock = std::move(clock); }


protected:
  IRemoteSession& m_Session;
  kxasyncwrapper::IStrand* m_Strand;
  std::unique_ptr<IRouterCommandHandlerRelay> m_RouterCommandHandler;
  // Last bucket-stream throughput in bytes per second, 0 until the first; a subclass may read it
  // after each finished bucket and set it back to 0.
  uint32_t m_BucketThroughput = 0;

private:
  struct OpenBucket
  {
    // Steady microseconds of the bucket's first command; 0 when it had none.
    uint64_t startTime = 0;
    // Wire bytes (payload plus the 5-byte header) so far.
    uint64_t bytes = 0;
  };

  // Kept out of the dispatch, so that the common path stays small.
  __attribute__((noinline)) void UnknownCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                                const boost::shared_ptr<kxhelper::CRCmdAck>& ack);
  // The "not implemented" line of an operation.
  static void NotImplemented(const wchar_t* operation);
  void RouterNotImplemented(const wchar_t* operation, const ReceivedRouterBCmd& record) const;
  // The session's carrier of that type as the base carrier; empty when it has none.
  boost::shared_ptr<Carrier> GetCarrier(kxhelper::CarrierType carrier) const;
  std::wstring GetCarrierAddressText(kxhelper::CarrierType carrier) const;
  OpenBucket* FindOrOpenBucket(uint32_t streamId);
  void CloseBucket(std::map<uint32_t, OpenBucket>::iterator bucket);

  SteadyMicroClock m_Clock;
  std::map<uint32_t, OpenBucket> m_Buckets;
  uint64_t m_MeasuredBuckets = 0;
  uint64_t m_MeasuredBytes = 0;
  // Wider than one bucket's 32-bit duration, so that the sum of 26 never wraps.
  uint64_t m_MeasuredTime = 0;
};

// Types above 89: the data-stream types to their operations, every other to ProcessRoutedData.
void DispatchDataCommand(IProcessCommandHandler& handler, const kxhelper::CCommand& command,
                         kxhelper::CarrierType carrier);

// The session's routing of a received command to its handler: types 89 and below to
// ProcessGatewayCommand (without acknowledgement), the others by DispatchDataCommand. Inline:
// it runs for every received command.
inline void DispatchReceivedCommand(IProcessCommandHandler& handler, const kxhelper::CCommand& command,
                                    kxhelper::CarrierType carrier)
{
  if (command.type <= 89)
    handler.ProcessGatewayCommand(command, carrier, IProcessCommandHandler::NoAck);
  else
    DispatchDataCommand(handler, command, carrier);
}

} // namespace kxdadivor
