#include "Core/Network/DadiVor/NetQuality/INetQualityPingReceiver.h"

namespace kxdadivor
{

INetQualityPingReceiver::~INetQualityPingReceiver() = default;

} // namespace kxdadivor
