#include "Core/Network/DadiVor/BandwidthTest/BandwidthEstimatorException.h"

namespace kxdadivor
{

BandwidthEstimatorException::BandwidthEstimatorException(const std::string& text)
  : std::runtime_error(text)
{
}

} // namespace kxdadivor
