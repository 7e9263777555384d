// Setting values: the alternatives and their equality, and the outside-name converters.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Settings/SettingVariant.h"
#include "Core/Helper/Settings/SettingsConverter.h"
#include "Core/Helper/Settings/SettingsConverterBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace SettingVariantTests
{

using kxhelper::ByteArrayTuple;
using kxhelper::SettingVariant;

ByteArrayTuple Bytes(std::vector<unsigned char> bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

TEST(SettingVariant, DefaultIsUndefinedAndTheIndexOrderIsFixed)
{
  EXPECT_TRUE(SettingVariant().IsUndefined());
  EXPECT_EQ(SettingVariant(), SettingVariant());
  const std::vector<std::pair<SettingVariant, int>> cases = {
      {SettingVariant(int32_t(1)), 1},
      {SettingVariant(L"text"), 2},
      {SettingVariant(true), 3},
      {SettingVariant(Bytes({1})), 4},
      {SettingVariant(std::vector<int32_t>{1}), 5},
      {SettingVariant(std::vector<std::wstring>{L"a"}), 6},
      {SettingVariant(std::vector<bool>{true}), 7},
      {SettingVariant(int64_t(1)), 8},
      {SettingVariant(std::vector<ByteArrayTuple>{Bytes({1})}), 9},
      {SettingVariant(std::vector<int64_t>{1}), 10},
      {SettingVariant(1.5), 11},
  };
  for (const auto& [value, index] : cases)
  {
    EXPECT_EQ(value.which(), index);
    EXPECT_TRUE(value.IsDefined());
    EXPECT_NE(value, SettingVariant()) << index;
  }
}

struct EqualityCase
{
  const char* name;
  SettingVariant left;
  SettingVariant right;
  bool equal;
};

TEST(SettingVariant, EqualityTable)
{
  const ByteArrayTuple abc = Bytes({'a', 'b', 'c'});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<EqualityCase> cases = {
      {"int32 vs int64 of the same number", int32_t(1), int64_t(1), false},
      {"int32 same", int32_t(-7), int32_t(-7), true},
      {"int32 different", int32_t(7), int32_t(8), false},
      {"bool same", true, true, true},
      {"bool vs int32", true, int32_t(1), false},
      {"int64 same", int64_t(1) << 40, int64_t(1) << 40, true},
      {"0.1 + 0.2 equals 0.3", 0.1 + 0.2, 0.3, true},
      {"doubles 2^-51 apart", 1.0, 1.0 + std::ldexp(1.0, -51), false},
      {"NaN vs itself", nan, nan, false},
      {"text same", L"Zelio", L"Zelio", true},
      {"text differs by case", L"zelio", L"Zelio", false},
      {"text prefix", L"Zeli", L"Zelio", false},
      {"two empty byte arrays, one without a buffer", ByteArrayTuple(0, {}), kxhelper::MakeByteArrayTuple(0), true},
      {"byte arrays in separate buffers", abc, Bytes({'a', 'b', 'c'}), true},
      {"byte arrays of the same length", abc, Bytes({'a', 'b', 'd'}), false},
      {"byte array vs text", abc, L"abc", false},
      {"int vectors", std::vector<int32_t>{1, 2}, std::vector<int32_t>{1, 2}, true},
      {"int vectors of other length", std::vector<int32_t>{1, 2}, std::vector<int32_t>{1}, false},
      {"int vector vs int64 vector", std::vector<int32_t>{1}, std::vector<int64_t>{1}, false},
      {"text vectors", std::vector<std::wstring>{L"a", L"b"}, std::vector<std::wstring>{L"a", L"b"}, true},
      {"bool vectors", std::vector<bool>{true, false}, std::vector<bool>{true, true}, false},
      {"byte-array vectors by content", std::vector<ByteArrayTuple>{abc, ByteArrayTuple(0, {})},
       std::vector<ByteArrayTuple>{Bytes({'a', 'b', 'c'}), kxhelper::MakeByteArrayTuple(0)}, true},
      {"byte-array vectors differing", std::vector<ByteArrayTuple>{abc}, std::vector<ByteArrayTuple>{Bytes({'a'})},
       false},
      {"int64 vectors", std::vector<int64_t>{5}, std::vector<int64_t>{5}, true},
      {"empty vectors of different kinds", std::vector<int32_t>{}, std::vector<int64_t>{}, false},
      {"undefined vs zero", SettingVariant(), int32_t(0), false},
  };
  for (const EqualityCase& c : cases)
  {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    EXPECT_EQ(c.right == c.left, c.equal) << c.name << " (swapped)";
    EXPECT_EQ(c.left != c.right, !c.equal) << c.name;
  }
}

TEST(SettingVariant, CopiesShareByteBuffers)
{
  const ByteArrayTuple bytes = Bytes({1, 2, 3});
  const SettingVariant original(bytes);
  const SettingVariant copy = original;
  EXPECT_EQ(boost::get<ByteArrayTuple>(copy).get<1>().get(), bytes.get<1>().get());
}

TEST(SettingVariant, ConvertsToAndFromTheCommandParameterValue)
{
  const kxhelper::AnyValue any(std::wstring(L"x"));
  const SettingVariant setting(any);
  EXPECT_EQ(setting, SettingVariant(L"x"));
  const kxhelper::AnyValue back(setting);
  EXPECT_TRUE(back == any);
}

TEST(SettingsConverter, DefaultConverterMapsEnableLoggingOnly)
{
  kxhelper::SettingsConverter converter;
  const auto result = converter.Convert(L"EnableLogging", SettingVariant(false), true);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].key, L"Logging");
  EXPECT_EQ(result[0].value, SettingVariant(false));
  EXPECT_TRUE(result[0].flag);

  for (const wchar_t* other : {L"enablelogging", L"ENABLELOGGING", L"Logging", L"", L"EnableLogging "})
    EXPECT_TRUE(converter.Convert(other, SettingVariant(true), false).empty()) << other;
}

class TwoNameConverter : public kxhelper::SettingsConverterBase
{
public:
  TwoNameConverter()
  {
    AddConversion("Größe", L"FirstKey");
    AddConversion("Größe", L"SecondKey");
  }
};

class SilentConverter : public kxhelper::SettingsConverterBase
{
};

TEST(SettingsConverter, RegisteringANameAgainKeepsTheLastKeyAndNamesAreUtf8)
{
  TwoNameConverter converter;
  const auto result = converter.Convert(L"Gr\u00f6\u00dfe", SettingVariant(int32_t(3)), false);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].key, L"SecondKey");
  EXPECT_EQ(result[0].value, SettingVariant(int32_t(3)));
  EXPECT_FALSE(result[0].flag);
}

TEST(SettingsConverter, FourArgumentConvertIgnoresTheExtraArgument)
{
  kxhelper::SettingsConverter converter;
  kxhelper::ISettingsConverter& face = converter;
  for (int extra : {0, 1, -5, 1 << 30})
  {
    const auto withExtra = face.Convert(L"EnableLogging", SettingVariant(true), false, extra);
    const auto without = face.Convert(L"EnableLogging", SettingVariant(true), false);
    ASSERT_EQ(withExtra.size(), without.size());
    EXPECT_EQ(withExtra[0].key, without[0].key);
    EXPECT_EQ(withExtra[0].value, without[0].value);
  }
  SilentConverter silent;
  EXPECT_TRUE(silent.Convert(L"EnableLogging", SettingVariant(true), true).empty());
  EXPECT_TRUE(silent.Convert(L"EnableLogging", SettingVariant(true), true, 1).empty());
}

} // namespace SettingVariantTests
