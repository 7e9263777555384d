#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"

namespace kxdadivor
{

IRouterCommandHandlerRelay::~IRouterCommandHandlerRelay() = default;

} // namespace kxdadivor
