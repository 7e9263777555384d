#include "Core/Helper/NetworkConfiguration/IKXNetwork.h"

namespace kxnetwork
{

IKXNetwork::~IKXNetwork() = default;

} // namespace kxnetwork
