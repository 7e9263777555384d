#include "Core/Network/DadiVor/Connection/ISendQueue.h"

namespace kxdadivor
{

ISendQueue::~ISendQueue() = default;

} // namespace kxdadivor
