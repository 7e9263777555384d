#include "Core/Helper/Country/CountryCode.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace CountryFactsTestsDetail
{

TEST(CountryFacts, CodeFromTheLocale)
{
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
  struct Case
  {
    const char* locale;
    const wchar_t* code;
  } cases[] = {
      {"de_DE.UTF-8", L"de"}, {"en_US", L"us"},         {"C", L""},          {"C.UTF-8", L""},
      {"POSIX", L""},         {"es_419.UTF-8", L"41"},  {"pt-BR", L"br"},    {"sr_Latn_RS@latin", L"rs"},
      {"de", L""},            {"fr_CA@euro", L"ca"},
  };
  for (const Case& c : cases)
  {
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(kxhelper::GetCountryCode(), c.code) << c.locale;
  }
}

TEST(CountryFacts, LocaleVariablesInOrderAndNoneAtAll)
{
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
  EXPECT_EQ(kxhelper::GetCountryCode(), L"");
  setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(kxhelper::GetCountryCode(), L"it");
  setenv("LC_MESSAGES", "nl_BE", 1);
  EXPECT_EQ(kxhelper::GetCountryCode(), L"be");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(kxhelper::GetCountryCode(), L"be");
  setenv("LC_ALL", "ja_JP", 1);
  EXPECT_EQ(kxhelper::GetCountryCode(), L"jp");
}

TEST(CountryFacts, RegionCutAndLowered)
{
  EXPECT_EQ(kxhelper::CountryCodeFromRegion(L"DE"), L"de");
  EXPECT_EQ(kxhelper::CountryCodeFromRegion(L"419"), L"41");
  EXPECT_EQ(kxhelper::CountryCodeFromRegion(L"X"), L"x");
  EXPECT_EQ(kxhelper::CountryCodeFromRegion(L""), L"");
}

} // namespace CountryFactsTestsDetail
