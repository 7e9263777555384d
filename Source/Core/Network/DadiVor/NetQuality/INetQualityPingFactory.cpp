#include "Core/Network/DadiVor/NetQuality/INetQualityPingFactory.h"

namespace kxdadivor
{

INetQualityPingFactory::~INetQualityPingFactory() = default;

} // namespace kxdadivor
