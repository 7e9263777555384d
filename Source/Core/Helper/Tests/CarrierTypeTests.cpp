#include "Core/Helper/Carrier/CarrierType.h"

#include <gtest/gtest.h>

namespace CarrierTypeTestsDetail
{

TEST(CarrierType, NamesAndUnknownValues)
{
  const std::pair<int32_t, const wchar_t*> cases[] = {
      {0, L"None"},
      {1, L"Router"},
      {2, L"UdpToPartner"},
      {3, L"UdpToRouter"},
      {1000, L"PrimaryCarrier"},
      {1001, L"PassiveCarrier"},
      {1002, L"Transitioning"},
      {1003, L"BestCarrier"},
      {1004, L"PreferLossy"},
      {4, L"???"},
      {999, L"???"},
      {1005, L"???"},
      {-1, L"???"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kxhelper::CarrierTypeToString(static_cast<kxhelper::CarrierType>(c.first)), c.second) << c.first;
}

} // namespace CarrierTypeTestsDetail
