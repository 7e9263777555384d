#include "Core/Helper/Carrier/CarrierType.h"

namespace kxhelper
{

std::wstring CarrierTypeToString(CarrierType type)
{
  switch (type)
  {
  case CarrierType::None:
    return L"None";
  case CarrierType::Router:
    return L"Router";
  case CarrierType::UdpToPartner:
    return L"UdpToPartner";
  case CarrierType::UdpToRouter:
    return L"UdpToRouter";
  case CarrierType::PrimaryCarrier:
    return L"PrimaryCarrier";
  case CarrierType::PassiveCarrier:
    return L"PassiveCarrier";
  case CarrierType::Transitioning:
    return L"Transitioning";
  case CarrierType::BestCarrier:
    return L"BestCarrier";
  case CarrierType::PreferLossy:
    return L"PreferLossy";
  }
  return L"???";
}

} // namespace kxhelper
