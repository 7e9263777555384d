#include "Core/Helper/Country/CountryPhoneData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace CountryPhoneTestsDetail
{

using kxhelper::PhoneWidgetType::CountryPhoneData;

std::vector<unsigned char> Bytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return std::vector<unsigned char>(data, data + tuple.get<0>());
}

CountryPhoneData Entry(const wchar_t* name, const wchar_t* code)
{
  CountryPhoneData entry;
  entry.countryName = name;
  entry.countryCode = code;
  return entry;
}

TEST(CountryPhoneData, CanadaIsThirtyTwoBytes)
{
  CountryPhoneData canada = Entry(L"Canada", L"1");
  canada.isZelioNumber = true;
  const kxhelper::ByteArrayTuple bytes = canada.Serialize();
  const std::vector<unsigned char> expected = {0, 0, 0,   0,                                         // id
                                               6, 0, 'C', 0, 'a', 0, 'n', 0, 'a', 0, 'd', 0, 'a', 0, // country name
                                               1, 0, '1', 0,                                         // country code
                                               0, 0, 0,   0,                                         // number, rate
                                               0, 0, 0,   0,                                         // flags
                                               0, 0};                                                // description
  EXPECT_EQ(Bytes(bytes), expected);
  EXPECT_EQ(bytes.get<0>(), 32u);

  const CountryPhoneData back = CountryPhoneData::Deserialize(bytes);
  EXPECT_FALSE(back.isZelioNumber);
  canada.isZelioNumber = false;
  EXPECT_EQ(back, canada);
  EXPECT_EQ(kxhelper::PhoneWidgetType::CountryPhoneDataFromByteArray(
                kxhelper::PhoneWidgetType::CountryPhoneDataToByteArray(canada)),
            canada);
}

TEST(CountryPhoneData, EveryFieldRoundTripsLittleEndian)
{
  CountryPhoneData entry = Entry(L"Deutschland", L"49");
  entry.id = 0x01020304;
  entry.phoneNumber = L"+49 30 1234";
  entry.rate = L"0,05 \u20AC";
  entry.flags = 0xA0B0C0D0;
  entry.description = L"Berlin";
  const std::vector<unsigned char> bytes = Bytes(entry.Serialize());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
  EXPECT_EQ(CountryPhoneData::Deserialize(entry.Serialize()), entry);
}

TEST(CountryPhoneData, ShortInputReadsWhatItCovers)
{
  CountryPhoneData entry = Entry(L"Deutschland", L"49");
  entry.id = 7;
  entry.flags = 12;
  entry.description = L"Berlin";
  const std::vector<unsigned char> full = Bytes(entry.Serialize());
  auto cut = [&](size_t length) {
    return CountryPhoneData::Deserialize(kxhelper::MakeByteArrayTuple(full.data(), length));
  };

  EXPECT_EQ(cut(0), CountryPhoneData());
  EXPECT_EQ(cut(3).id, 0u); // a partly covered number reads as 0
  // Cut inside the name: its missing units are NUL characters, the later texts are empty.
  const CountryPhoneData inName = cut(10);
  EXPECT_EQ(inName.id, 7u);
  EXPECT_EQ(inName.countryName, std::wstring(L"De") + std::wstring(9, L'\0'));
  EXPECT_EQ(inName.countryCode, L"");
  EXPECT_EQ(inName.flags, 0u);

  const size_t withoutDescription = full.size() - (2 + 2 * 6);
  EXPECT_EQ(cut(withoutDescription).flags, 12u);
  EXPECT_EQ(cut(withoutDescription).description, L"");
  EXPECT_EQ(cut(withoutDescription + 1).description, L"");
  // The description keeps its whole units only.
  EXPECT_EQ(cut(full.size() - 1).description, L"Berli");
  EXPECT_EQ(cut(full.size() - 2).description, L"Berli");
}

TEST(CountryPhoneData, LongTextsAreCutToTheCountRange)
{
  CountryPhoneData entry = Entry(L"", L"1");
  entry.countryName = std::wstring(70000, L'x');
  entry.description = L"tail";
  entry.rate = L"\U0001F600"; // beyond 16 bits: its low 16 bits
  const CountryPhoneData back = CountryPhoneData::Deserialize(entry.Serialize());
  EXPECT_EQ(back.countryName, std::wstring(65535, L'x'));
  EXPECT_EQ(back.countryCode, L"1");
  EXPECT_EQ(back.rate, std::wstring(1, static_cast<wchar_t>(0xF600)));
  EXPECT_EQ(back.description, L"tail");
}

TEST(CountryPhoneData, OtherCountriesSortLastThenByLowerCasedName)
{
  std::vector<CountryPhoneData> entries = {Entry(L"Alpha", L"-2"), Entry(L"germany", L"49"), Entry(L"Canada", L"1")};
  std::sort(entries.begin(), entries.end());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].countryName, L"Canada");
  EXPECT_EQ(entries[1].countryName, L"germany");
  EXPECT_EQ(entries[2].countryName, L"Alpha");

  EXPECT_TRUE(Entry(L"Aus", L"61") < Entry(L"austria", L"43"));
  EXPECT_FALSE(Entry(L"austria", L"43") < Entry(L"Aus", L"61"));
  EXPECT_FALSE(Entry(L"Zed", L"-2") < Entry(L"Alpha", L"-2"));
  EXPECT_TRUE(Entry(L"Alpha", L"-2") < Entry(L"Zed", L"-2"));
  EXPECT_FALSE(Entry(L"Same", L"1") < Entry(L"same", L"2"));
}

TEST(CountryPhoneData, FilterByMaskAndFlags)
{
  struct Case
  {
    bool own;
    uint32_t flags;
    uint64_t mask;
    bool matches;
  } cases[] = {
      {false, 0, 0x1F, true}, {true, 8, 0, true},    {true, 8, 2, true},     {true, 8, 1, false},
      {true, 4, 4, true},     {true, 4, 0, false},   {true, 0, 0, false},    {true, 12, 1, false},
      {true, 4, 6, true},     {true, 8, 0x20, true}, {true, 0, 0x20, false}, {true, 8, 0x10, false},
  };
  for (const Case& c : cases)
  {
    CountryPhoneData entry;
    entry.isZelioNumber = c.own;
    entry.flags = c.flags;
    EXPECT_EQ(entry.MatchesFilter(c.mask), c.matches) << c.own << " " << c.flags << " " << c.mask;
  }
}

} // namespace CountryPhoneTestsDetail
