#pragma once

#include "Core/Helper/NetworkConfiguration/IKXNetwork.h"
#include "Core/Helper/NetworkConfiguration/INetworkGlobalPointers.h"

#include <boost/make_shared.hpp>

// Stands in for the network layer's take-over: keeps the hooks and registers ten objects.
class FakeNetworkGlobalPointers : public kxnetwork::INetworkGlobalPointers
{
public:
  void InitializeGlobalPointers(int networkMode, const boost::shared_ptr<kxnetwork::IKXNetwork>& network) override
  {
    mode = networkMode;
    kept = network;
    const auto object = boost::make_shared<int>(7);
    registered = object;
    network->NetworkHook10(object, object);
    network->NetworkHook12(object);
    network->NetworkHook16(object, L"15.0");
    network->NetworkHook20(object);
    network->NetworkHook24(object);
    network->NetworkHook30(object, L"15.0");
    network->NetworkHook39(object);
    network->NetworkHook42(object, object, L"text");
    network->NetworkHook52(object, object);
    network->NetworkHook56(object, object);
  }

  int mode = 0;
  boost::shared_ptr<kxnetwork::IKXNetwork> kept;
  boost::weak_ptr<int> registered;
};
