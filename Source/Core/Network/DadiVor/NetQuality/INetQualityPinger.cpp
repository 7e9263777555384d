#include "Core/Network/DadiVor/NetQuality/INetQualityPinger.h"

namespace kxdadivor
{

INetQualityPinger::~INetQualityPinger() = default;

} // namespace kxdadivor
