#include "Core/Network/DadiVor/Udp/SendQueue/ISendQueue.h"

namespace kxdadivor
{

ISendQueue::~ISendQueue() = default;

} // namespace kxdadivor
