#pragma once

// The common base of all carriers: everything of a carrier that does not depend on its
// transport. It cuts received bytes into commands, keeps the V2 command and acknowledgement
// numbering, refuses sends once the carrier ends or its final command is queued, runs the
// end-of-session handshake with the peer, waits for a replacement of a lost last connection and
// hands a deactivation state to its remote session when it ends. The derived carriers own the
// queues, the send cache and the writing; they fill the pure operations.
//
// No lock of its own: every state change runs on the remote session's strand; the public
// operations dispatch or post onto it, each step holding a strong pointer to the carrier.
// Completion handlers are posted to the process-wide I/O service, never called in place. Every
// completion handler given to the carrier is completed exactly once: written, refused, or failed
// when the carrier ends (FailPendingSendOperations).

#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVor/RemoteSession/CongestionControl.h"

#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class CCommandHeader;
class ConnectionContainer;

class Carrier : public ICarrier
{
public:
  using CommandPtr = boost::shared_ptr<kxhelper::CCommand>;
  using CommandsPtr = boost::shared_ptr<std::vector<kxhelper::CCommand>>;

  static constexpr uint64_t CongestionHighWaterMark = 60000;
  static constexpr uint64_t CongestionLowWaterMark = 20000;
  // The guard of the end-of-session handshake.
  static constexpr uint32_t ShutdownTimeoutSeconds = 20;
  // The wait for a replacement of the last connection.
  static constexpr uint32_t ReconnectWaitSeconds = 110;
  static constexpr uint32_t NoReconnectWaitSeconds = 12;

  // The timers run on the factory's clock; without one, on the process-wide I/O service.
  Carrier(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
          boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  virtual ~Carrier();

  // Writes bytes to the connection(s).
  virtual void SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, Handler handler) = 0;
  virtual CarrierTransport GetCarrierProtocol() const = 0;
  // Starts reading on the connection(s).
  virtual void StartRead() = 0;
  // Whether a lost connection may be re-established.
  virtual bool SupportsReconnect() const = 0;
  virtual kxhelper::CarrierType GetCarrierType() const = 0;
  // The derived carrier's queues.
  virtual CarrierQueueStatistics GetQueueStatistics() const = 0;
  // Whether the remote session counts this carrier among its live carriers.
  virtual bool KeepsSessionAlive() const = 0;
  virtual bool IsTransportReady() const = 0;

  virtual std::wstring GetIPVersionText() const;
  virtual uint32_t GetIPVersion() const;

  void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) override;
  virtual void SendCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler);
  virtual void SendCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler);
  virtual void SendCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler);
  virtual void PostCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler);
  virtual void PostCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler);
  virtual void PostCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler);
  virtual void PostCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler);
  // On the strand. urgent: queued ahead of the others (the TCP carriers' reconnect commands).
  virtual void SendCmdInternal(const CommandPtr& command, Handler handler, Handler ackHandler, bool urgent = false);
  virtual void SendCmdsInternal(const CommandsPtr& commands, Handler handler, Handler ackHandler);

  virtual uint32_t GetClientID() const;
  virtual void AddConnection(const boost::shared_ptr<IConnection>& connection, uint64_t readChunkSize);
  virtual void ResendSendCache();
  virtual uint32_t GetLastCmdReceived() const { return m_LastCmdReceived; }
  virtual uint32_t GetLastCmdSent() const { return m_LastCmdSent; }
  virtual uint32_t GetLastAckSent() const { return m_LastAckSent; }
  virtual uint32_t GetLastAckReceived() const { return m_LastAckReceived; }
  void EndCarrier(bool endSession, const boost::shared_ptr<IConnection>& connection) override;
  virtual CarrierConnectionStatistics GetConnectionStatistics() const;
  virtual uint64_t GetBytesReceived() const { return m_BytesReceived.load(); }
  virtual uint64_t GetBytesSent() const { return m_BytesSent.load(); }
  virtual uint64_t GetReceiveRate() const { return m_ReceiveRate.load(); }
  virtual uint64_t GetSendRate() const { return m_SendRate.load(); }
  virtual void UpdateRates();
  virtual boost::asio::ip::address GetRemoteAddress() const { return m_RemoteAddress; }
  void UpdateRemoteAddress(const boost::asio::ip::address& address) override;
  virtual void ProcessBandwidthTest(const kxhelper::CCommand& command);
  virtual void StartBandwidthEstimation(const BandwidthEstimatorFactory& factory);
  virtual void StopBandwidthEstimation();
  virtual std::unique_ptr<CBandwidthEstimator>& GetBandwidthEstimator() { return m_BandwidthEstimator; }
  boost::shared_ptr<IRemoteSession> GetRemoteSession() const override { return m_RemoteSession; }
  void ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer) override;
  void RemoveConnection(const boost::shared_ptr<IConnection>& connection) override;
  virtual std::vector<boost::shared_ptr<IConnection>> GetConnections() const;
  virtual uint64_t GetConnectionCount() const;
  virtual boost::shared_ptr<IConnection> GetFirstConnection() const;
  virtual void ReceiveKeepAliveBeep() {}
  virtual void SetReadChunkSize(uint64_t size);
  virtual bool IsEnding() const { return m_Ending; }
  virtual void SetCongestionListener(const boost::weak_ptr<IRemoteSender>& listener);
  virtual void ResetCongestionListener();
  virtual void DetachAllConnections();
  virtual bool Activate();
  virtual void CloseWithReasonText(const std::string&) {}
  virtual void CollectDeactivationState(const DeactivationCallback& callback,
                                        const boost::shared_ptr<IConnection>& connection);
  virtual uint32_t GetPacketSizeLimit() const { return 0; }
  virtual void ReceiveCmdDisconnect(const kxhelper::CCommand& command);
  virtual void CmdEndSession(const kxhelper::CCommand& command);
  bool IsEndSessionSent() const override { return m_EndSessionSent; }
  virtual bool IsEndSessionReceived() const { return m_EndSessionReceived; }
  virtual bool IsShutdownGracefully() const { return m_ShutdownGracefully; }
  virtual void SetShutdownGracefully(bool value) { m_ShutdownGracefully = value; }
  virtual void StopCarrier(uint32_t reason);
  virtual bool IsStopping() const { return m_Stopping; }
  virtual void ProcessReconnectToSession(const kxhelper::CCommand& command);
  virtual void ProcessReconnectToSessionAnswer(const unsigned char* data, uint64_t length);
  virtual bool SupportsEndSession() const;
  virtual void StopActiveTimer();
  virtual uint32_t GetActiveSeconds() const { return m_ActiveSeconds; }
  virtual bool IsConnectionReady() const { return true; }
  virtual bool HasUnacknowledgedCommands() const { return false; }
  virtual bool ActivateCarrier();

  // Counters of discarded commands, for diagnostics and tests.
  uint64_t GetReceivedWhileEnding() const { return m_ReceivedWhileEnding; }
  uint64_t GetRefusedWhileEnding() const { return m_RefusedWhileEnding; }
  uint64_t GetRefusedAfterFinal() const { return m_RefusedAfterFinal; }
  uint32_t GetReason() const { return m_Reason; }

  // What the carrier container asks of a carrier (the UDP carrier answers for itself).
  virtual bool IsUsable() const { return true; }
  virtual bool IsEstablished() const { return true; }
  // Whether a deactivation state of the carrier it replaces may be handed to it.
  virtual bool CanTakeOverState() const { return true; }
  // The carrier is being replaced by a switch: its end writes its summary line at level 300.
  virtual void MarkForSwitch() { m_MarkedForSwitch = true; }
  bool IsMarkedForSwitch() const { return m_MarkedForSwitch; }

protected:
  // Stops the derived carrier's own timers when the carrier ends.
  virtual void StopTransport() = 0;
  // Attaches the completion handlers of a batch; withQueueBit: it held commands with flag bit 2.
  virtual void AddSendCompletion(Handler handler, Handler ackHandler, bool withQueueBit) = 0;
  // Queues one command (urgent ones ahead); keeps the handlers for completion.
  virtual boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler,
                                                          Handler ackHandler, bool urgent) = 0;
  // Releases the commands the peer acknowledged and completes their ack handlers.
  virtual void HandleAckNumber(uint32_t ackNumber, uint32_t commandNumber, uint16_t commandType) = 0;
  virtual void HandleSendAckTimer(const boost::system::error_code&) {}
  // LastCmdReceived has advanced; the TCP carriers decide whether to acknowledge now.
  virtual void CommandNumberAccepted() {}
  // Starts writing the queued commands; clears the sending flag when the write ends.
  virtual void SendCompleteQueue(bool force) = 0;
  virtual void PrepareReceivedCommand(kxhelper::CCommand& command, const CCommandHeader& header,
                                      const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  virtual void ProcessCommand(const kxhelper::CCommand& command, const CCommandHeader& header);
  virtual void DeactivationDone() {}
  virtual boost::shared_ptr<CarrierDeactivationState> CreateDeactivationState();
  virtual void FillOwnCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                               const DeactivationCallback& callback,
                                               const boost::shared_ptr<IConnection>& connection);
  virtual void HandleParseCCommandError(const boost::system::error_code& error);
  virtual bool SupportsCCmdV2() const { return true; }
  virtual bool SupportsEndSessionLocally() const = 0;
  // Completes every pending send with "RemoteSession is already ending" and empties the queues.
  virtual void FailPendingSendOperations() = 0;
  virtual bool IsSendQueueEmpty() const = 0;
  virtual uint32_t GetTestPacketSize() const { return 1400; }
  virtual uint32_t GetTestPacketOverhead() const { return 5; }
  // Given the lost connection: starts an outgoing reconnect; whether it did.
  virtual bool StartReconnectOutgoing(const boost::shared_ptr<IConnection>& connection) = 0;
  virtual void PrepareReconnect() = 0;
  virtual bool IsReconnecting() const { return false; }
  // Whether the connection's socket is open; a stop of an incoming TCP carrier whose first
  // connection never opened only closes it. Connections other than stream ones: true.
  virtual bool IsConnectionOpen(const IConnection& connection) const;

  // On the strand.
  boost::system::error_code SendCmdHelper(const CommandPtr& command, Handler handler, Handler ackHandler, bool urgent);
  void TriggerSend(bool force);
  // Both sides speak V2: the peer has feature bit 4 and this carrier supports it.
  bool IsV2() const;
  void AddBytesSent(uint64_t bytes) { m_BytesSent.fetch_add(bytes); }
  // Posts the handler with the code to the process-wide I/O service; nothing for an empty one.
  static void Complete(const Handler& handler, const boost::system::error_code& code);
  // A handler that runs `work` on the strand with a strong pointer to this carrier.
  Handler WrapOnStrand(std::function<void(const boost::system::error_code&)> work);
  kxasyncwrapper::IStrand& GetStrand() const { return *m_Strand; }
  kxasyncwrapper::IDeadlineTimerFactory& GetTimerFactory() const { return *m_TimerFactory; }
  boost::shared_ptr<Carrier> SharedThis();
  // The next received bytes begin a command header (a new connection under the carrier).
  void ResetCommandParser();
  // A final command (CMD_DISCONNECT, CMD_TIMEOUT, CMD_DISCONNECT_SWITCHEDTOUDP, CMD_ENDSESSION)
  // was queued.
  bool IsFinalCommandQueued() const { return m_FinalCommandQueued; }

  boost::shared_ptr<ConnectionContainer> m_ConnectionContainer;
  CongestionControl m_CongestionControl;
  boost::shared_ptr<IRemoteSession> m_RemoteSession;
  kxasyncwrapper::IStrand* m_Strand;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  uint32_t m_LastCmdReceived = 0;
  uint32_t m_LastCmdSent = 0;
  uint32_t m_LastAckSent = 0;
  uint32_t m_LastAckReceived = 0;
  bool m_Ending = false;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_SendAckTimer;
  bool m_SendAckTimerArmed = false;
  bool m_Sending = false;

private:
  void SendCmdOnStrand(const CommandPtr& command, Handler handler, Handler ackHandler, bool post);
  void SendCmdsOnStrand(const CommandsPtr& commands, Handler handler, Handler ackHandler, bool post);
  void ReceiveDataInternal(const boost::shared_ptr<ICmdBuffer>& buffer);
  void UpdateRemoteAddressInternal(const boost::asio::ip::address& address);
  void StartBandwidthEstimationInternal(const BandwidthEstimatorFactory& factory);
  void StopBandwidthEstimationInternal();
  void ArmBandwidthTimer();
  void HandleBandwidthTimer(const boost::system::error_code& error);
  void StopCarrierInternal(uint32_t reason);
  void TryFinishGracefully();
  void FinalCommandWritten(const boost::system::error_code& error, bool endSession);
  void SendFinalAck();
  void HandleShutdownTimer(const boost::system::error_code& error, bool endSession, uint32_t reason);
  void EndCarrierInternal(bool endSession, const boost::shared_ptr<IConnection>& connection);
  void LastConnectionRemoved(const boost::shared_ptr<IConnection>& connection);
  void LastConnectionRemovedTimerHandler(const boost::system::error_code& error);

  CCommandParser m_CommandParser;
  uint64_t m_ReceivedWhileEnding = 0;
  uint64_t m_RefusedWhileEnding = 0;
  uint64_t m_RefusedAfterFinal = 0;
  uint16_t m_FinalCommandType = 0;
  bool m_FinalCommandQueued = false;
  std::atomic<uint64_t> m_BytesReceived{0};
  std::atomic<uint64_t> m_BytesSent{0};
  std::atomic<uint64_t> m_PreviousBytesReceived{0};
  std::atomic<uint64_t> m_PreviousBytesSent{0};
  std::atomic<uint64_t> m_ReceiveRate{0};
  std::atomic<uint64_t> m_SendRate{0};
  std::atomic<uint64_t> m_RateTime{0};
  boost::asio::ip::address m_RemoteAddress;
  std::unique_ptr<CBandwidthEstimator> m_BandwidthEstimator;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_BandwidthTimer;
  uint32_t m_Reason = 0;
  bool m_EndSessionSent = false;
  bool m_EndSessionReceived = false;
  bool m_ShutdownGracefully = false;
  bool m_LastCmdWasSent = false;
  bool m_FinalAckWasSent = false;
  bool m_FinalCmdWasAcknowledged = false;
  bool m_Stopping = false;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_ShutdownTimer;
  uint32_t m_ActiveSeconds = 0;
  uint64_t m_ActivationTime = 0;
  bool m_TimingActive = false;
  std::atomic<bool> m_MarkedForSwitch{false};
};

} // namespace kxdadivor
