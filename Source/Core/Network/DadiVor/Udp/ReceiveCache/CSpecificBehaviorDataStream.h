#pragma once

// Data-stream packets: ordered by the packet number of their stream header; a packet with the
// stream-reset flag discards what waits before it and becomes the next to deliver.

#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"

#include <boost/weak_ptr.hpp>

namespace kxdadivor
{

class CUDPReceiveCache;

class CSpecificBehaviorDataStream : public ICCmdSpecificBehavior
{
public:
  explicit CSpecificBehaviorDataStream(const boost::weak_ptr<CUDPReceiveCache>& cache);

  int GetPriority() const override;
  void ExecuteCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  // Throws kxhelper::CCmdDataStreamException when the stream header is too short.
  PacketNumber GetLocalID(const boost::shared_ptr<IUdpCmdBuffer>& buffer) const override;
  void ExecuteCachedCCmdSideEffects(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;

private:
  boost::weak_ptr<CUDPReceiveCache> m_Cache;
};

} // namespace kxdadivor
