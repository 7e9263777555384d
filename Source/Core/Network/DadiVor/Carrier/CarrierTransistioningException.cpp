#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"

namespace kxdadivor
{

CarrierTransistioningException::CarrierTransistioningException() noexcept
  : kxstd::CException(0)
{
}

} // namespace kxdadivor
