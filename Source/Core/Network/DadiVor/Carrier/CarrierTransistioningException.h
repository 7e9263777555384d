#pragma once

#include "Core/Helper/Std/CException.h"

namespace kxdadivor
{

// Thrown by a selector lookup while the primary carrier moves; the session holds its commands
// back until the move has ended. Value 0, no text.
class CarrierTransistioningException : public kxstd::CException
{
public:
  CarrierTransistioningException() noexcept;
};

} // namespace kxdadivor
