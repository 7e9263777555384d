#pragma once

// The reliable, paced datagram path of one UDP connection: loss control, flow control and
// heartbeat of one generation (Legacy, version 1 or 2), linked to each other, with the sorting
// of received datagrams into control commands and data. The connection owns it and replaces it
// as a whole when the generation changes. Every call comes on the connection's strand.

#include "Core/Network/DadiVor/Udp/Connection/UdpControlContext.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CUDPSendCache;
class Heartbeat;
class IUdpCmdBuffer;
class IUdpConnection;
class PacketFlowControlBase;
class PacketLossControlBase;
struct SendQueueItem;

class UdpTransmissionControl
{
public:
  static std::unique_ptr<UdpTransmissionControl> CreateLegacy(const UdpControlContext& context);
  // Version 1 builds generation 2; any other value generation 1.
  static std::unique_ptr<UdpTransmissionControl> Create(int32_t version, IUdpConnection& connection,
                                                        const UdpControlContext& context);
  ~UdpTransmissionControl();
  UdpTransmissionControl(const UdpTransmissionControl&) = delete;
  UdpTransmissionControl& operator=(const UdpTransmissionControl&) = delete;

  void Start();
  void Stop();
  void StartHeartbeat(std::function<void()> send, std::function<void()> lost, std::function<void(int32_t)> status);
  void SetSendTrigger(std::function<void()> trigger);
  void PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  void OnSend(const SendQueueItem& item);
  bool CanSend();
  // The buffer to deliver now, or empty (control commands, held back or dropped datagrams).
  boost::shared_ptr<IUdpCmdBuffer> ProcessReceivedBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  boost::shared_ptr<IUdpCmdBuffer> GetNextCachedCommand();
  // A copy of the send cache and the acknowledgement number, for the hand-over to another
  // carrier.
  void GetSendBufferSnapshot(std::unique_ptr<CUDPSendCache>& sendCache, PacketNumber& ackNumber) const;
  void ProcessUdpControlBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  void ProcessUdpControlCommands(const kxhelper::CCommand& command);

  const boost::shared_ptr<PacketLossControlBase>& GetLossControl() const { return m_LossControl; }
  const boost::shared_ptr<PacketFlowControlBase>& GetFlowControl() const { return m_FlowControl; }
  const boost::shared_ptr<Heartbeat>& GetHeartbeat() const { return m_Heartbeat; }

private:
  UdpTransmissionControl(boost::shared_ptr<PacketLossControlBase> lossControl,
                         boost::shared_ptr<PacketFlowControlBase> flowControl, const UdpControlContext& context);

  boost::shared_ptr<PacketLossControlBase> m_LossControl;
  boost::shared_ptr<PacketFlowControlBase> m_FlowControl;
  boost::shared_ptr<Heartbeat> m_Heartbeat;
  uint32_t m_HeartbeatTimeout = 0;
};

} // namespace kxdadivor
