#include "Core/Network/DadiVor/Meeting/IBroadcaster.h"

namespace kxdadivor
{

IBroadcaster::~IBroadcaster() = default;

} // namespace kxdadivor
