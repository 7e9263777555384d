#include "Core/Network/DadiVor/RemoteSession/CRouterCommandHandlerRelayFactory.h"

#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"

#include <mutex>

namespace kxdadivor
{

namespace CRouterCommandHandlerRelayFactoryDetail
{

struct Installed
{
  std::mutex mutex;
  std::shared_ptr<CRouterCommandHandlerRelayFactory> factory;
};

Installed& TheInstalled()
{
  static Installed installed;
  return installed;
}

} // namespace CRouterCommandHandlerRelayFactoryDetail

CRouterCommandHandlerRelayFactory::~CRouterCommandHandlerRelayFactory() = default;

void CRouterCommandHandlerRelayFactory::Install(std::unique_ptr<CRouterCommandHandlerRelayFactory> factory)
{
  std::shared_ptr<CRouterCommandHandlerRelayFactory> previous(std::move(factory));
  auto& installed = CRouterCommandHandlerRelayFactoryDetail::TheInstalled();
  {
    std::lock_guard<std::mutex> lock(installed.mutex);
    installed.factory.swap(previous);
  }
  // The old factory goes outside the lock, once no handler in construction still uses it.
}

std::unique_ptr<IRouterCommandHandlerRelay>
CRouterCommandHandlerRelayFactory::CreateInstalledRelay(IProcessCommandHandler& handler)
{
  std::shared_ptr<CRouterCommandHandlerRelayFactory> factory;
  {
    auto& installed = CRouterCommandHandlerRelayFactoryDetail::TheInstalled();
    std::lock_guard<std::mutex> lock(installed.mutex);
    factory = installed.factory;
  }
  return factory ? factory->CreateRelay(handler) : std::unique_ptr<IRouterCommandHandlerRelay>();
}

} // namespace kxdadivor
