#pragma once

#include <cstdint>
#include <string>

namespace kxhelper
{

// Kinds of carrier of a remote session. Values from 1000 up are roles that the session's
// carrier container resolves to one of the links 1 to 3; they never name a link themselves.
enum class CarrierType : int32_t
{
  None = 0,
  Router = 1,
  UdpToPartner = 2,
  UdpToRouter = 3,
  PrimaryCarrier = 1000,
  PassiveCarrier = 1001,
  Transitioning = 1002,
  BestCarrier = 1003,
  PreferLossy = 1004,
};

// The enumerator's name; "???" for any other value.
std::wstring CarrierTypeToString(CarrierType type);

} // namespace kxhelper
