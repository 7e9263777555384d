#include "Core/Network/DadiVor/Carrier/CarrierProtocol.h"

namespace kxdadivor
{

std::wstring CarrierProtocolToString(CarrierProtocol protocol)
{
  switch (protocol)
  {
  case CarrierProtocol::Tcp:
    return L"Tcp";
  case CarrierProtocol::Http:
    return L"Http";
  case CarrierProtocol::HttpFast:
    return L"HttpFast";
  case CarrierProtocol::UDP:
    return L"UDP";
  case CarrierProtocol::Port443:
    return L"Port443";
  }
  return L"???";
}

} // namespace kxdadivor
