#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"

namespace kxdadivor
{

IPrioritizedSender::~IPrioritizedSender() = default;

} // namespace kxdadivor
