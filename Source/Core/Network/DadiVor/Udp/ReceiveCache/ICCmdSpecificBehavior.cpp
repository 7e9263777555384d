#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"

namespace kxdadivor
{

ICCmdSpecificBehavior::~ICCmdSpecificBehavior() = default;

} // namespace kxdadivor
