#pragma once

// Loss control version 2: version 1 plus path measurement (arrival and packet-pair spacing,
// round-trip times from CMD_UDP_ACK2 echoes), 40-byte acknowledgements with statistics every
// eighth acknowledgement, multi-range resend requests and a resend timer that follows the
// round-trip time. Acknowledges every 10 ms, and with nothing new at most once a second.

#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControl.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathMeasurement.h"

namespace kxdadivor
{

class PacketLossControlv2 : public PacketLossControl
{
public:
  PacketLossControlv2(IUdpConnection& connection, const UdpControlContext& context);

  void Start() override;
  void HandleUdpAckPackets(const kxhelper::CCommand& command) override;
  void HandleUdpAck2(const kxhelper::CCommand& command) override;

  UdpPathMeasurement& GetMeasurement() { return m_Measurement; }
  PacketNumber GetAckCommandNumber() const { return m_AckNumber; }

protected:
  boost::shared_ptr<IUdpCmdBuffer> ProcessInternal(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  void SendAckPackets() override;
  void SendResendRequests(const std::vector<PacketRange>& ranges) override;
  void UpdateAckInterval() override;
  void CheckAckThreshold() override;

private:
  bool IsSizeAsExpected(uint64_t actual, uint64_t expected) const;

  PacketNumber m_AckNumber = PacketNumber::None();
  UdpPathMeasurement m_Measurement;
  uint64_t m_LastAckTime = 0;
};

} // namespace kxdadivor
