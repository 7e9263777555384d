#pragma once

// Loss control of a partner without loss control: every datagram passes through; no
// acknowledgements, no resend requests.

#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlBase.h"

namespace kxdadivor
{

class PacketLossControlLegacy : public PacketLossControlBase
{
public:
  explicit PacketLossControlLegacy(const UdpControlContext& context);

  PacketNumber GetAckNumber() const override;
  void Start() override;
  boost::shared_ptr<IUdpCmdBuffer> Process(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  boost::shared_ptr<IUdpCmdBuffer> GetNextCachedCommand() override;
  void HandleUdpAckPackets(const kxhelper::CCommand& command) override;
};

} // namespace kxdadivor
