#pragma once

#include "Core/Helper/Std/CException.h"

namespace kxdadivor
{

// Thrown by the carrier container when a selector (PrimaryCarrier, BestCarrier, ...) is asked for
// while the primary carrier is being switched; the remote session holds its sends back meanwhile.
class CarrierTransistioningException : public kxstd::CException
{
public:
  CarrierTransistioningException() noexcept;
};

} // namespace kxdadivor
