#include "Core/Network/DadiVor/Carrier/ICarrier.h"

namespace kxdadivor
{

ICarrier::~ICarrier() = default;

bool ICarrier::SupportsExtendedReconnectWait() const
{
  return false;
}

std::wstring CarrierTransportTypeToString(uint32_t type)
{
  switch (type)
  {
  case ICarrier::Type_Unknown:
    return L"Type_Unknown";
  case ICarrier::Type_Tcp:
    return L"Type_Tcp";
  case ICarrier::Type_Http:
    return L"Type_Http";
  case ICarrier::Type_Udp:
    return L"Type_Udp";
  default:
    return L"Type_?";
  }
}

} // namespace kxdadivor
