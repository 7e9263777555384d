#pragma once

// The connection that carries one carrier's traffic over a single UDP socket. Carriers use it
// like any connection (ConnectionBase); what is particular to UDP:
// - every outgoing datagram is a UDP command buffer stamped with the own 16-bit tag, and every
//   received one must carry the peer's tag ("wa" counts and drops the others);
// - outgoing buffers wait in a three-class send queue and leave in class order; ordinary data
//   leaves only while the flow control allows it;
// - the transmission control (flow control, loss control, heartbeat) sees every sent and
//   received datagram and sends its control commands through SendCommand and SendBuffer;
// - a heartbeat goes out every 4 s, and a peer not heard for the heartbeat timeout (17 s) is
//   declared lost and the connection closed;
// - a stop or close parks the queued entries instead of failing them: the carrier collects the
//   resendable ones for the next carrier (CollectPendingPackets). Each parked entry completes
//   exactly once: with success when its buffer is handed on, otherwise with the parking error
//   when the connection goes.
//
// All work runs on the base's strand; the accessors may be called from any thread.

#include "Core/Helper/Network/IPProtocol.h"
#include "Core/Network/DadiVor/Connection/ConnectionBase.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class CUDPSendCache;
class IUdpSocket;
class UdpCmdBufferFactory;
class UdpFirewallConsideration;
class UdpSendQueue;
class UdpTransmissionControl;
struct UdpControlContext;

class CUdpConnection : public ConnectionBase, public IUdpConnection
{
public:
  static constexpr uint32_t UdpConnectionType = 6;
  static constexpr uint16_t InitialMaxDatagramSize = 448;
  static constexpr uint16_t MaxDatagramSizeLimit = 1008;
  static constexpr uint32_t StatisticsIntervalSeconds = 30;
  // A datagram younger than this keeps a connection alive whatever the heartbeat says.
  static constexpr uint64_t AliveWindowSeconds = 2;

  // Where the timers and clocks come from; empty members take the process-wide defaults.
  struct Environment
  {
    std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers;
    UdpClock tickClock;
    UdpClock microsecondClock;
  };
  // Makes the socket of a new connection, given the connection and its strand.
  using SocketCreator =
      std::function<std::unique_ptr<IUdpSocket>(const boost::shared_ptr<CUdpConnection>&, kxasyncwrapper::IStrand&)>;
  using HeartbeatStatusCallback = std::function<void(bool)>;
  // What a leaving UDP carrier hands on: a copy of the send cache with every resendable queued
  // buffer added, and the acknowledgement number.
  struct PendingPackets
  {
    std::unique_ptr<CUDPSendCache> sendCache;
    PacketNumber ackNumber;
  };
  using PendingPacketsCallback = std::function<void(PendingPackets&)>;

  // A connection over a native socket with legacy buffers (UDP hole punching); tests and
  // harnesses may hand in the socket creator.
  static boost::shared_ptr<CUdpConnection> LegacyFactory(kxhelper::IPProtocol protocol,
                                                         const Environment& environment = Environment(),
                                                         const SocketCreator& creator = SocketCreator());
  // A connection with PLC buffers whose socket the creator makes (by default a native socket;
  // UDP via a router).
  static boost::shared_ptr<CUdpConnection> PlcFactory(kxhelper::IPProtocol protocol,
                                                      const Environment& environment = Environment(),
                                                      const SocketCreator& creator = SocketCreator());
  // (connection id + "ClientID") truncated to 16 bits.
  static uint16_t ComputeOwnTag(uint64_t connectionId, int32_t clientId);

  ~CUdpConnection() override;

  uint32_t GetType() const override;
  void SetReadSize(uint64_t bytes) override;
  int GetIPVersion() const override;
  kxhelper::IPProtocol GetIPProtocol() const;

  uint64_t GetConnectionId() const override;
  bool IsStopped() const override;
  // Posts: a buffer for the command from the buffer factory, then SendBuffer.
  void SendCommand(const kxhelper::CCommand& command) override;
  // Marks the buffer as priority and queues it without completion callbacks.
  void SendBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  void AddStatistic(int counter, uint32_t amount) override;
  // PLC buffers and a new transmission control of version 2 (argument 1) or 1 (any other).
  void UsePacketLossControl(int32_t version) override;
  void EndRemoteSession(int32_t reason) override;

  // Gives the transmission control the send loop as wake-up and starts it (on the strand).
  void StartTransmissionControl();
  // Starts the heartbeat once (on the strand), unless it is disabled; the callback hears whether
  // the peer is alive.
  void StartHeartbeat(const HeartbeatStatusCallback& callback);
  void HeartbeatStatus(bool alive);
  // On the strand.
  void CollectPendingPackets(const PendingPacketsCallback& callback);

  uint16_t GetOwnTag() const { return m_OwnTag; }
  uint16_t GetPeerTag() const { return m_PeerTag; }
  void SetPeerTag(uint16_t tag) { m_PeerTag = tag; }
  uint16_t GetMaxDatagramSize() const { return m_MaxDatagramSize; }
  // Never lowers, never above 1,008.
  void RaiseMaxDatagramSize(uint16_t size);
  bool IsHeartbeatDisabled() const { return m_HeartbeatDisabled; }
  void SetHeartbeatDisabled(bool disabled) { m_HeartbeatDisabled = disabled; }
  bool IsHeartbeatLost() const { return m_HeartbeatLost; }
  boost::shared_ptr<UdpFirewallConsideration> GetFirewallConsideration() const;
  void SetFirewallConsideration(const boost::shared_ptr<UdpFirewallConsideration>& consideration);
  boost::shared_ptr<UdpCmdBufferFactory> GetBufferFactory() const;
  // The socket; used on the strand.
  IUdpSocket& GetSocket() override { return *m_Socket; }
  // The connection's strand, for the objects that work beside it (the emerging connection).
  kxasyncwrapper::IStrand& GetStrand() override { return *m_StrandAccess; }
  boost::shared_ptr<ICarrier> GetCarrier() const override { return GetParentCarrier(); }
  void SetRemoteAddress(const boost::asio::ip::address& address) override { ConnectionBase::SetRemoteAddress(address); }
  void SetRemotePort(uint16_t port) override { ConnectionBase::SetRemotePort(port); }
  void Close(bool graceful) override { ConnectionBase::Close(graceful); }
  UdpStatistics& GetUdpStatistics() { return m_UdpStatistics; }
  // On the strand.
  UdpTransmissionControl& GetTransmissionControl() const { return *m_TransmissionControl; }
  // The read path, on the strand: the emerging connection hands its datagrams here once the
  // path stands.
  void HandleRead(const boost::system::error_code& error, std::size_t bytes,
                  const boost::shared_ptr<ICmdBuffer>& buffer) override
  {
    ConnectionBase::HandleRead(error, bytes, buffer);
  }

  // What the UDP carrier asks of its connection: the heartbeat with its stability callback,
  // and the pending packets as the collector of its deactivation state.
  void SetStabilityCallback(const std::function<void(bool)>& callback) override;
  void CollectUnacknowledgedBuffers(const std::function<void(UdpSendBufferSnapshot&)>& callback) override;

protected:
  explicit CUdpConnection(const Environment& environment);

  void HandleReadError(const boost::system::error_code& error) override;
  void ClearSendQueueWithError(const boost::system::error_code& error) override;
  void StartWrite() override;
  void CompleteEmptyWrite() override;
  void StartReadInternal() override;
  void HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer) override;
  bool ShutdownHelper() override;
  void CloseSocketHelper() override;
  bool CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier) override;
  void CancelOwnTimers() override;
  void PrepareStop() override;
  void PushSendItem(const SendQueueItem& item) override;

private:
  class StrandAccess;

  static boost::shared_ptr<CUdpConnection> Create(kxhelper::IPProtocol protocol, const Environment& environment,
                                                  const SocketCreator& creator);
  void InstallSocket(std::unique_ptr<IUdpSocket> socket);
  void InstallBufferFactory(const boost::shared_ptr<UdpCmdBufferFactory>& factory);
  UdpControlContext MakeControlContext() const;
  boost::shared_ptr<CUdpConnection> SharedThis();

  void SendQueuedPackets();
  void SendFirstPacketFromQueue();
  void HandleWrite(const boost::system::error_code& error, std::size_t bytes, const SendQueueItem& entry);
  void LostHeartbeat();
  void DeliverToCarrier(const boost::shared_ptr<IUdpCmdBuffer>& buffer);

  const Environment m_Environment;
  UdpStatistics m_UdpStatistics;
  boost::shared_ptr<kxasyncwrapper::IStrand> m_StrandAccess;
  std::unique_ptr<UdpTransmissionControl> m_TransmissionControl;
  boost::shared_ptr<UdpCmdBufferFactory> m_BufferFactory;
  std::unique_ptr<IUdpSocket> m_Socket;
  kxhelper::IPProtocol m_Protocol = kxhelper::IPProtocolIPv4;
  const uint16_t m_OwnTag;
  std::atomic<uint16_t> m_PeerTag{0};
  std::atomic<uint16_t> m_MaxDatagramSize{InitialMaxDatagramSize};
  boost::shared_ptr<UdpFirewallConsideration> m_FirewallConsideration;
  std::atomic<bool> m_HeartbeatDisabled{false};
  UdpSendQueue* m_MainQueue;
  std::unique_ptr<UdpSendQueue> m_ParkedQueue;
  // The error that parked the entries still waiting in the parked queue.
  boost::system::error_code m_ParkedError;
  std::atomic<bool> m_HeartbeatLost{false};
  std::atomic<uint64_t> m_LastDatagramTime{0};
  mutable std::mutex m_CallbackMutex;
  HeartbeatStatusCallback m_HeartbeatStatusCallback;
};

} // namespace kxdadivor
