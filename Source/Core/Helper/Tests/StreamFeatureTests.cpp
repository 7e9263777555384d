#include "Core/Helper/Capabilities/SupportedStreamFeatures.h"

#include <gtest/gtest.h>

namespace StreamFeatureTestsDetail
{

TEST(StreamFeature, SupportedMasksByType)
{
  const std::pair<uint32_t, uint64_t> cases[] = {{0, 0},  {1, 1},  {2, 127},  {3, 1},          {4, 7},  {5, 1},
                                                 {7, 0},  {9, 0},  {10, 127}, {13, 0},         {27, 0}, {28, 0},
                                                 {29, 1}, {30, 0}, {255, 0},  {0xFFFFFFFFu, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GetSupportedStreamFeatures(c.first), c.second) << c.first;

  // A stream is refused when it requires a bit that is not supported.
  const auto accepted = [](uint32_t type, uint64_t required) {
    return (required & ~GetSupportedStreamFeatures(type)) == 0;
  };
  EXPECT_FALSE(accepted(7, 1));
  EXPECT_TRUE(accepted(2, 0x40));
  EXPECT_FALSE(accepted(2, 0x80));
}

TEST(StreamFeature, Tables)
{
  const std::vector<uint64_t> supported = GetSupportedStreamFeatureTable();
  ASSERT_EQ(supported.size(), 35u);
  for (uint32_t t = 0; t < 35; ++t)
    EXPECT_EQ(supported[t], t <= 29 ? GetSupportedStreamFeatures(t) : 0u) << t;

  const std::vector<uint64_t> legacy = GetLegacyStreamFeatureTable();
  const std::vector<uint64_t> expected = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1,
                                          1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(legacy, expected);
}

} // namespace StreamFeatureTestsDetail
