#include "Core/Network/DadiVor/NetQuality/INetQualityMeasurement.h"

namespace kxdadivor
{

INetQualityMeasurement::~INetQualityMeasurement() = default;

} // namespace kxdadivor
