#pragma once

// Makes the receive cache and the behaviour of a stream from its first numbered command.

#include <boost/shared_ptr.hpp>

#include <utility>

namespace kxdadivor
{

class CReceiveCacheManager;
class CUDPReceiveCache;
class ICCmdSpecificBehavior;
class IUdpCmdBuffer;

class CReceiveCacheFactory
{
public:
  // The stream key and the cache (empty when the kind has no behaviour).
  static std::pair<int, boost::shared_ptr<CUDPReceiveCache>>
  CreateReceiveCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                     const boost::shared_ptr<CReceiveCacheManager>& manager);
  static boost::shared_ptr<ICCmdSpecificBehavior>
  CreateSpecificBehavior(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                         const boost::shared_ptr<CUDPReceiveCache>& cache);
  // Data streams: their stream id; protected commands: -1; any other kind: 0 (logged).
  static int GetStreamKey(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
};

} // namespace kxdadivor
