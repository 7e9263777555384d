#include "Core/Network/DadiVor/Connection/ConnectionType.h"

namespace kxdadivor
{

std::wstring ConnectionTypeToString(uint32_t type)
{
  switch (type)
  {
  case uint32_t(ConnectionType::Type_Unknown):
    return L"Type_Unknown";
  case uint32_t(ConnectionType::Type_Tcp):
    return L"Type_Tcp";
  case uint32_t(ConnectionType::Type_Http):
    return L"Type_Http";
  case uint32_t(ConnectionType::Type_Flash):
    return L"Type_Flash";
  case uint32_t(ConnectionType::Type_HttpOut):
    return L"Type_HttpOut";
  case uint32_t(ConnectionType::Type_Ssl):
    return L"Type_Ssl";
  default:
    return L"Type_?";
  }
}

} // namespace kxdadivor
