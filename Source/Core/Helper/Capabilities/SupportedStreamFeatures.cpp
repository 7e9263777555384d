#include "Core/Helper/Capabilities/SupportedStreamFeatures.h"

#include <cstddef>

namespace SupportedStreamFeaturesDetail
{
constexpr uint64_t DesktopStreamFeatures = 127; // shared by types 2 and 10
constexpr bool Vp9DecodingAvailable = true;
constexpr std::size_t TableSize = 35;
} // namespace SupportedStreamFeaturesDetail

uint64_t GetSupportedStreamFeatures(uint32_t streamType)
{
  using namespace SupportedStreamFeaturesDetail;
  switch (streamType)
  {
  case 2:
  case 10:
    return DesktopStreamFeatures;
  case 4:
    return Vp9DecodingAvailable ? 7 : 3;
  case 7:
  case 9:
  case 13:
  case 27:
  case 28:
    return 0;
  default:
    return streamType >= 1 && streamType <= 29 ? 1 : 0;
  }
}

std::vector<uint64_t> GetSupportedStreamFeatureTable()
{
  std::vector<uint64_t> table(SupportedStreamFeaturesDetail::TableSize, 0);
  for (uint32_t type = 0; type <= 29; ++type)
    table[type] = GetSupportedStreamFeatures(type);
  return table;
}

std::vector<uint64_t> GetLegacyStreamFeatureTable()
{
  std::vector<uint64_t> table(SupportedStreamFeaturesDetail::TableSize, 0);
  for (std::size_t type = 0; type < table.size(); ++type)
  {
    const bool supported = (type >= 1 && type <= 10) || (type >= 14 && type <= 26) || type == 29;
    table[type] = supported ? 1 : 0;
  }
  return table;
}
