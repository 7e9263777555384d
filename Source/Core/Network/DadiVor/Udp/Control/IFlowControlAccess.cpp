#include "Core/Network/DadiVor/Udp/Control/IFlowControlAccess.h"

namespace kxdadivor
{

IFlowControlAccess::~IFlowControlAccess() = default;

} // namespace kxdadivor
