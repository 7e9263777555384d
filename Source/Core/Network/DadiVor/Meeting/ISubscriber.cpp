#include "Core/Network/DadiVor/Meeting/ISubscriber.h"

namespace kxdadivor
{

ISubscriber::~ISubscriber() = default;

} // namespace kxdadivor
