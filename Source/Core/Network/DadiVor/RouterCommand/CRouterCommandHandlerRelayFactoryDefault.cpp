#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelayFactoryDefault.h"

#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelay.h"

namespace kxdadivor
{

std::unique_ptr<IRouterCommandHandlerRelay>
CRouterCommandHandlerRelayFactoryDefault::CreateRelay(IProcessCommandHandler& handler)
{
  return std::make_unique<CRouterCommandHandlerRelay>(handler);
}

} // namespace kxdadivor
