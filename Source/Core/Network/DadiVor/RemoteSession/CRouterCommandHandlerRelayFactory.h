#pragma once

// Makes the router-command relay of each process command handler. One factory is installed
// process-wide: the network start-up installs its own; the handler's constructor asks the
// installed one. Without one, handlers have no relay and drop router commands.

#include <memory>

namespace kxdadivor
{

class IProcessCommandHandler;
class IRouterCommandHandlerRelay;

class CRouterCommandHandlerRelayFactory
{
public:
  CRouterCommandHandlerRelayFactory() = default;
  CRouterCommandHandlerRelayFactory(const CRouterCommandHandlerRelayFactory&) = delete;
  CRouterCommandHandlerRelayFactory& operator=(const CRouterCommandHandlerRelayFactory&) = delete;
  virtual ~CRouterCommandHandlerRelayFactory();

  // Called inside the handler's constructor: the handler is not complete yet.
  virtual std::unique_ptr<IRouterCommandHandlerRelay> CreateRelay(IProcessCommandHandler& handler) = 0;

  // Replaces the installed factory (an empty one uninstalls); the old one is destroyed.
  static void Install(std::unique_ptr<CRouterCommandHandlerRelayFactory> factory);
  // A relay from the installed factory; empty without one.
  static std::unique_ptr<IRouterCommandHandlerRelay> CreateInstalledRelay(IProcessCommandHandler& handler);
};

} // namespace kxdadivor
