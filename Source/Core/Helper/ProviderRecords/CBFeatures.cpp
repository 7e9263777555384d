#include "Core/Helper/ProviderRecords/CBFeatures.h"

namespace kxhelper
{

const wchar_t LimiterBarName[] = L"LimiterBar";

uint8_t CBFeaturesToByte(const CBFeatures& features)
{
  return static_cast<uint8_t>(features.GetMask() & 0xFF);
}

std::wstring CBFeaturesToString(const CBFeatures& features)
{
  return std::wstring(L"[") + (features.Has(CBFeature::LimiterBar) ? LimiterBarName : L"no flag set") + L"]";
}

} // namespace kxhelper
