#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"

namespace kxdadivor
{

std::wstring ProtocolToString(uint32_t protocol)
{
  switch (protocol)
  {
  case uint32_t(ConnectionProtocol::Unknown):
    return L"Unknown";
  case uint32_t(ConnectionProtocol::Tcp):
    return L"Tcp";
  case uint32_t(ConnectionProtocol::Http):
    return L"Http";
  case uint32_t(ConnectionProtocol::FlashPolicy):
    return L"FlashPolicy";
  case uint32_t(ConnectionProtocol::Port443):
    return L"Port443";
  case uint32_t(ConnectionProtocol::RouterMaster):
    return L"RouterMaster";
  case uint32_t(ConnectionProtocol::RouterMasterSsl):
    return L"RouterMasterSsl";
  case uint32_t(ConnectionProtocol::UDP):
    return L"UDP";
  case uint32_t(ConnectionProtocol::HttpFast):
    return L"HttpFast";
  case uint32_t(ConnectionProtocol::HttpMetrics):
    return L"HttpMetrics";
  case uint32_t(ConnectionProtocol::WebApi):
    return L"WebApi";
  default:
    return std::to_wstring(protocol);
  }
}

uint16_t GetDefaultPortOfProtocol(uint32_t protocol)
{
  switch (protocol)
  {
  case uint32_t(ConnectionProtocol::Tcp):
    return 5938;
  case uint32_t(ConnectionProtocol::Http):
  case uint32_t(ConnectionProtocol::HttpFast):
    return 80;
  case uint32_t(ConnectionProtocol::FlashPolicy):
    return 843;
  case uint32_t(ConnectionProtocol::Port443):
    return 443;
  case uint32_t(ConnectionProtocol::RouterMaster):
    return 5937;
  case uint32_t(ConnectionProtocol::RouterMasterSsl):
    return 5936;
  default:
    return 0;
  }
}

ConnectionProtocol GetProtocolOfPort(uint16_t port)
{
  switch (port)
  {
  case 80:
    return ConnectionProtocol::Http;
  case 443:
    return ConnectionProtocol::Port443;
  case 843:
    return ConnectionProtocol::FlashPolicy;
  case 5936:
    return ConnectionProtocol::RouterMasterSsl;
  case 5937:
    return ConnectionProtocol::RouterMaster;
  case 5938:
    return ConnectionProtocol::Tcp;
  default:
    return ConnectionProtocol::Unknown;
  }
}

} // namespace kxdadivor
