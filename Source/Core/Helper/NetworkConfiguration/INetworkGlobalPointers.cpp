#include "Core/Helper/NetworkConfiguration/INetworkGlobalPointers.h"

namespace kxnetwork
{

INetworkGlobalPointers::~INetworkGlobalPointers() = default;

} // namespace kxnetwork
