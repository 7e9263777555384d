#pragma once

// The receive cache of a loss-tolerant stream: delivers whole units (from a packet flagged
// first to the next flagged last) and never waits for a missing packet for long: beyond 1,024
// stored entries the oldest incomplete units are trimmed away. After the last packet of a unit
// the unit marker becomes none, so delivery stops there.

#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"

#include <set>

namespace kxdadivor
{

class CTolerantReceiveCache : public CUDPReceiveCache
{
public:
  static constexpr size_t TrimAbove = 1024;
  static constexpr uint32_t TrimKeep = 512;

  explicit CTolerantReceiveCache(const boost::weak_ptr<CReceiveCacheManager>& manager);

  bool HasDeliverable() const override;
  boost::shared_ptr<IUdpCmdBuffer> DeliverNext() override;
  boost::shared_ptr<IUdpCmdBuffer> DeliverOrCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                                  bool inOrder) override;

private:
  void Trim();

  std::set<PacketNumber, PacketNumberLess> m_UnitStarts;
  std::set<PacketNumber, PacketNumberLess> m_UnitEnds;
  PacketNumber m_UnitStart = PacketNumber::None();
  PacketNumber m_UnitEnd = PacketNumber::None();
};

} // namespace kxdadivor
