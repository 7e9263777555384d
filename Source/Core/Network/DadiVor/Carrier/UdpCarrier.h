#pragma once

// A carrier over one UDP connection, directly to the partner (UdpToPartner) or to the router
// (UdpToRouter, for traffic that tolerates loss). It has no send cache, no command numbers and no
// acknowledgements of its own: the UDP connection and its transmission control keep order,
// resend and flow control. The carrier turns commands into UDP command buffers, queues them and
// hands the whole queue to the connection in one write. When it ends, its deactivation state
// collects what the connection sent without acknowledgement, then the buffers of the write in
// progress, then the queued ones, so that the carrier taking its place resends them in order.
//
// A new direct carrier holds its traffic back until the router carrier has had all its commands
// acknowledged, so commands keep their order across the move from the router carrier.
//
// The connection sits in the base's connection container and is reached as an IUdpConnection
// through a cross-cast. Everything runs on the session's strand.

#include "Core/Network/DadiVor/Carrier/Carrier.h"

#include <string>
#include <vector>

namespace kxdadivor
{

class IUdpCmdBuffer;
class IUdpConnection;
class UdpCmdBufferFactory;
class UdpSendBufferSnapshot;

class UdpCarrier : public Carrier
{
public:
  // The bandwidth estimator's test packets: the datagram limit, and more of them.
  static constexpr uint32_t BandwidthEstimatorSize = 1008;
  static constexpr uint32_t BandwidthEstimatorCount = 16;
  // "RemoteSession Type Udp" of the library's statistics.
  static constexpr uint32_t RemoteSessionTypeUdpGauge = 40;

  // type: UdpToPartner or UdpToRouter (the carrier factory checks it). The carrier's timers
  // run on the factory's clock; without one, on the process-wide I/O service.
  UdpCarrier(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
             kxhelper::CarrierType type, bool reestablishAllowed,
             boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  ~UdpCarrier() override;

  // Set by the carrier factory before the connection is added.
  void SetConnectionContainer(const boost::shared_ptr<ConnectionContainer>& container);
  void SetCmdBufferFactory(const boost::shared_ptr<UdpCmdBufferFactory>& factory);

  uint32_t GetType() const override { return Type_Udp; }
  // The carrier writes through its own queue; a raw write completes with "Connection missing".
  void SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, Handler handler) override;
  CarrierTransport GetCarrierProtocol() const override { return CarrierTransport::UDP; }
  // The UDP connection reads by itself.
  void StartRead() override {}
  bool SupportsReconnect() const override { return false; }
  kxhelper::CarrierType GetCarrierType() const override { return m_CarrierType; }
  CarrierQueueStatistics GetQueueStatistics() const override;
  bool KeepsSessionAlive() const override { return IsUsable(); }
  bool IsTransportReady() const override { return true; }
  // The first connection's datagram limit; 0 without one.
  uint32_t GetPacketSizeLimit() const override;
  // The first connection's no-heartbeat flag; false without one.
  bool CanTakeOverState() const override;
  // A carrier to the router only carries loss-tolerant traffic.
  bool IsUsable() const override { return m_CarrierType != kxhelper::CarrierType::UdpToRouter; }
  bool IsEstablished() const override { return m_Established; }
  bool ActivateCarrier() override;
  // A received UDP buffer is parsed from its body: its datagram header is the connection's.
  void ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer) override;
  // The session's redirect: a carrier to the router does not follow the session to another
  // address, it keeps the text as its end cause and ends.
  void CloseWithReasonText(const std::string& text) override;

  // For diagnostics and tests; on the strand.
  size_t GetPendingBufferCount() const { return m_PendingBuffers.size(); }
  size_t GetSendingBufferCount() const { return m_SendingBuffers.size(); }
  bool IsWaitingForRouterCarrier() const { return m_WaitForRouterCarrier; }

protected:
  void StopTransport() override {}
  // Gives the handlers of a batch to the last queued buffer.
  void AddSendCompletion(Handler handler, Handler ackHandler, bool withQueueBit) override;
  boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                  bool urgent) override;
  void HandleAckNumber(uint32_t, uint32_t, uint16_t) override {}
  void SendCompleteQueue(bool force) override;
  // The command's flag byte from the received UDP buffer's flags.
  void PrepareReceivedCommand(kxhelper::CCommand& command, const CCommandHeader& header,
                              const boost::shared_ptr<ICmdBuffer>& buffer) override;
  boost::shared_ptr<CarrierDeactivationState> CreateDeactivationState() override;
  void FillOwnCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                       const DeactivationCallback& callback,
                                       const boost::shared_ptr<IConnection>& connection) override;
  void HandleParseCCommandError(const boost::system::error_code& error) override;
  bool SupportsCCmdV2() const override { return false; }
  bool SupportsEndSessionLocally() const override { return false; }
  // Completes the handlers of the buffers no deactivation state took and empties both lists.
  void FailPendingSendOperations() override;
  bool IsSendQueueEmpty() const override { return m_PendingBuffers.empty(); }
  uint32_t GetTestPacketSize() const override { return BandwidthEstimatorSize; }
  uint32_t GetTestPacketOverhead() const override { return BandwidthEstimatorCount; }
  bool StartReconnectOutgoing(const boost::shared_ptr<IConnection>&) override { return false; }
  void PrepareReconnect() override {}

private:
  using Buffers = std::vector<boost::shared_ptr<IUdpCmdBuffer>>;

  boost::shared_ptr<IUdpConnection> GetFirstUdpConnection() const;
  static boost::shared_ptr<IUdpConnection> AsUdpConnection(const boost::shared_ptr<IConnection>& connection);
  // Whether the session's router carrier still has commands the peer did not acknowledge.
  bool RouterCarrierHasUnacknowledgedCommands() const;
  void HandleWrite(const boost::system::error_code& error);
  void StabilityChanged(bool stable);
  void FillUdpCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                       const boost::shared_ptr<IConnection>& connection,
                                       const DeactivationCallback& callback);
  // Moves the buffers the snapshot carries over into it; the others stay in the list.
  static void HandOver(Buffers& buffers, UdpSendBufferSnapshot& snapshot);
  static uint64_t ByteTotal(const Buffers& buffers);

  boost::shared_ptr<UdpCmdBufferFactory> m_CmdBufferFactory;
  const kxhelper::CarrierType m_CarrierType;
  Buffers m_PendingBuffers;
  Buffers m_SendingBuffers;
  const bool m_ReestablishAllowed;
  bool m_Established = true;
  std::string m_EndText;
  bool m_WaitForRouterCarrier = true;
};

} // namespace kxdadivor
