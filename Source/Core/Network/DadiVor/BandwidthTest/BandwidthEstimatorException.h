#pragma once

#include <stdexcept>
#include <string>

namespace kxdadivor
{

class BandwidthEstimatorException : public std::runtime_error
{
public:
  explicit BandwidthEstimatorException(const std::string& text);
};

} // namespace kxdadivor
