#include "Core/Network/DadiVor/Meeting/ISubscriberFactory.h"

namespace kxdadivor
{

ISubscriberFactory::~ISubscriberFactory() = default;

} // namespace kxdadivor
