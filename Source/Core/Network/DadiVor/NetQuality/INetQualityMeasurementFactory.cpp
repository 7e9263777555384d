#include "Core/Network/DadiVor/NetQuality/INetQualityMeasurementFactory.h"

namespace kxdadivor
{

INetQualityMeasurementFactory::~INetQualityMeasurementFactory() = default;

} // namespace kxdadivor
