#pragma once

// Client-bar features that a route request announces, as a one-byte flag set.

#include "Core/Helper/ProviderRecords/EnumFlags.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

enum class CBFeature : uint8_t
{
  LimiterBar = 0,
  LastValue = LimiterBar,
};

using CBFeatures = EnumFlags<CBFeature>;

// The name of the LimiterBar flag.
extern const wchar_t LimiterBarName[];

// The byte that carries the set; only defined flags travel.
uint8_t CBFeaturesToByte(const CBFeatures& features);
// "[LimiterBar]" or "[no flag set]".
std::wstring CBFeaturesToString(const CBFeatures& features);

} // namespace kxhelper
