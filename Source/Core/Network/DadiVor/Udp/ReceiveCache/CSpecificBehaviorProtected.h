#pragma once

// Protected commands: ordered by the global id in their 9-byte header, delivered without that
// header; priority 1, so that they pass data-stream packets.

#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"

namespace kxdadivor
{

class CSpecificBehaviorProtected : public ICCmdSpecificBehavior
{
public:
  static constexpr size_t HeaderSize = 9;

  int GetPriority() const override;
  void ExecuteCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  PacketNumber GetLocalID(const boost::shared_ptr<IUdpCmdBuffer>& buffer) const override;
  void ExecuteCachedCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
};

} // namespace kxdadivor
