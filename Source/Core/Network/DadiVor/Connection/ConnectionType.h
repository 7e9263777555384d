#pragma once

#include <cstdint>
#include <string>

namespace kxdadivor
{

// The kind a connection reports (GetType); the UDP connection answers 6, which has no name.
enum class ConnectionType : uint32_t
{
  Type_Unknown = 0,
  Type_Tcp = 1,
  Type_Http = 2,
  Type_Flash = 3,
  Type_HttpOut = 4,
  Type_Ssl = 5,
};

// "Type_?" for any value without a name.
std::wstring ConnectionTypeToString(uint32_t type);

} // namespace kxdadivor
