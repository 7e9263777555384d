#include "Core/Network/DadiVor/Carrier/CarrierTransport.h"

namespace kxdadivor
{

std::wstring CarrierTransportToString(CarrierTransport protocol)
{
  switch (protocol)
  {
  case CarrierTransport::Tcp:
    return L"Tcp";
  case CarrierTransport::Http:
    return L"Http";
  case CarrierTransport::HttpFast:
    return L"HttpFast";
  case CarrierTransport::UDP:
    return L"UDP";
  case CarrierTransport::Port443:
    return L"Port443";
  }
  return L"???";
}

} // namespace kxdadivor
