#include "Core/Helper/Configuration/INetworkIPCCommandHandler.h"

namespace kxinterprocessbase
{

INetworkIPCCommandHandler::~INetworkIPCCommandHandler() = default;

} // namespace kxinterprocessbase
