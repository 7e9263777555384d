#pragma once

// A router-command relay that records the chunks its handler passes on, and the factory that
// makes it; installing the factory for a scope makes every handler built meanwhile get one.

#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/RemoteSession/CRouterCommandHandlerRelayFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"

#include <cstdint>
#include <vector>

namespace DadiVorTests
{

class FakeRouterCommandHandlerRelay : public kxdadivor::IRouterCommandHandlerRelay
{
public:
  struct Chunk
  {
    uint16_t type = 0;
    uint64_t length = 0;
    kxhelper::CarrierType carrierType = kxhelper::CarrierType::None;
    kxhelper::tRouterCmd header;
  };

  explicit FakeRouterCommandHandlerRelay(kxdadivor::IProcessCommandHandler& handler)
    : handler(handler)
  {
  }

  void ReceivedRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                         const kxhelper::tRouterCmd& header) override;

  kxdadivor::IProcessCommandHandler& handler;
  std::vector<Chunk> chunks;
};

class FakeRouterCommandHandlerRelayFactory : public kxdadivor::CRouterCommandHandlerRelayFactory
{
public:
  std::unique_ptr<kxdadivor::IRouterCommandHandlerRelay>
  CreateRelay(kxdadivor::IProcessCommandHandler& handler) override
  {
    return std::make_unique<FakeRouterCommandHandlerRelay>(handler);
  }
};

// Installs the fake factory for its lifetime, then uninstalls it.
struct ScopedFakeRelayFactory
{
  ScopedFakeRelayFactory()
  {
    kxdadivor::CRouterCommandHandlerRelayFactory::Install(std::make_unique<FakeRouterCommandHandlerRelayFactory>());
  }
  ~ScopedFakeRelayFactory() { kxdadivor::CRouterCommandHandlerRelayFactory::Install(nullptr); }
  ScopedFakeRelayFactory(const ScopedFakeRelayFactory&) = delete;
  ScopedFakeRelayFactory& operator=(const ScopedFakeRelayFactory&) = delete;
};

} // namespace DadiVorTests
