#pragma once

// The network layer's take-over of the application's network hooks; the network layer
// implements it.

#include <boost/shared_ptr.hpp>

namespace kxnetwork
{

class IKXNetwork;

class INetworkGlobalPointers
{
public:
  virtual ~INetworkGlobalPointers();
  // Keeps the hooks for the life of the network layer and registers its objects through them.
  virtual void InitializeGlobalPointers(int networkMode, const boost::shared_ptr<IKXNetwork>& network) = 0;
};

} // namespace kxnetwork
