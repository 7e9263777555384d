#pragma once

#include <cstdint>
#include <string>

namespace kxdadivor
{

// How a carrier is carried, as GetCarrierProtocol answers and the deactivation state keeps it.
enum class CarrierTransport : int32_t
{
  Tcp = 0,
  Http = 1,
  HttpFast = 2,
  UDP = 3,
  Port443 = 4,
};

// "Tcp", "Http", "HttpFast", "UDP", "Port443"; "???" for any other value.
std::wstring CarrierTransportToString(CarrierTransport protocol);

} // namespace kxdadivor
