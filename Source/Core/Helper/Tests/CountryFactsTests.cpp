#include "Core/Helper/Country/CountryCode.h"
#include "TestSupport/EnvironmentGuard.h"

#include <gtest/gtest.h>

namespace CountryFactsTestsDetail
{

TEST(CountryFacts, CodeFromTheLocale)
{
  zeliotest::EnvironmentGuard environment;
  environment.Unset("LC_MESSAGES");
  environment.Unset("LANG");
  struct Case
  {
    const char* locale;
    const wchar_t* code;
  } cases[] = {
      {"de_DE.UTF-8", L"de"},
      {"en_US", L"us"},
      {"C", L""},
      {"C.UTF-8", L""},
      {"POSIX", L""},
      {"es_419.UTF-8", L"41"},
      {"pt-BR", L"br"},
      {"sr_Latn_RS@latin", L"rs"},
      {"de", L""},
      {"fr_CA@euro", L"ca"},
  };
  for (const Case& c : cases)
  {
    environment.Set("LC_ALL", c.locale);
    EXPECT_EQ(kxhelper::GetCountryCode(), c.code) << c.locale;
  }
}

TEST(CountryFacts, LocaleVariablesInOrderAndNoneAtAll)
{
  zeliotest::EnvironmentGuard environment;
  environment.Unset("LC_ALL");
  environment.Unset("LC_MESSAGES");
  environment.Unset("LANG");
  EXPECT_EQ(kxhelper::GetCountryCode(), L"");
  environment.Set("LANG", "it_IT.UTF-8");
  EXPECT_EQ(kxhelper::GetCountryCode(), L"it");
  environment.Set("LC_MESSAGES", "nl_BE");
  EXPECT_EQ(kxhelper::GetCountryCode(), L"be");
  environment.Set("LC_ALL", "");
  EXPECT_EQ(kxhelper::GetCountryCode(), L"be");
  environment.Set("LC_ALL", "ja_JP");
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
