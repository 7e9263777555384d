#pragma once

// Makes CRouterCommandHandlerRelay relays; the network core installs a factory of its own
// subclass in its place.

#include "Core/Network/DadiVor/RemoteSession/CRouterCommandHandlerRelayFactory.h"

namespace kxdadivor
{

class CRouterCommandHandlerRelayFactoryDefault : public CRouterCommandHandlerRelayFactory
{
public:
  std::unique_ptr<IRouterCommandHandlerRelay> CreateRelay(IProcessCommandHandler& handler) override;
};

} // namespace kxdadivor
