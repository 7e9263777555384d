// The edition number is process-wide: every test that sets or reads the stored number runs in a
// process of its own, so it starts without an edition.
#include "Core/Helper/Edition/Edition.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace EditionTests
{

using Predicate = bool (*)();

struct SetCase
{
  const char* name;
  Predicate predicate;
  std::set<int> editions; // the numbers it is true for
  bool negated = false;   // true for every number except these
};

const std::vector<SetCase>& EditionSets()
{
  namespace E = kxhelper::Edition;
  static const std::vector<SetCase> cases = {
      {"IsFullVersion", &E::IsFullVersion, {1, 5, 6, 24}},
      {"IsEdition4Or12Or27", &E::IsEdition4Or12Or27, {4, 12, 27}},
      {"IsEdition2Or3", &E::IsEdition2Or3, {2, 3}},
      {"IsTidelinkEdition", &E::IsTidelinkEdition, {10, 11, 20}},
      {"IsZelioEdition", &E::IsZelioEdition, {28}},
      {"HasCustomDesign", &E::HasCustomDesign, {3, 11, 12, 24}},
      {"IsNoInstallation", &E::IsNoInstallation, {2, 3, 5, 6, 10, 11}},
      {"IsPortable", &E::IsPortable, {5}},
      {"IsEdition1Or4Or12Or24Or26Or28Or29", &E::IsEdition1Or4Or12Or24Or26Or28Or29, {1, 4, 12, 24, 26, 28, 29}},
      {"IsEdition20Or21Or23Or25Or27", &E::IsEdition20Or21Or23Or25Or27, {20, 21, 23, 25, 27}},
      {"IsEdition21Or27", &E::IsEdition21Or27, {21, 27}},
      {"IsEdition16", &E::IsEdition16, {16}},
      {"IsEdition23", &E::IsEdition23, {23}},
      {"IsEdition25", &E::IsEdition25, {25}},
      {"IsEdition26", &E::IsEdition26, {26}},
      {"IsEdition29", &E::IsEdition29, {29}},
      {"IsEdition32", &E::IsEdition32, {32}},
      {"IsEdition33", &E::IsEdition33, {33}},
      {"IsEdition34", &E::IsEdition34, {34}},
  };
  return cases;
}

// The switch values, expanded by hand from F = {1, 5, 6, 24}, H = {4, 12, 27}, T = {2, 3},
// L = {10, 11, 20}, Z = {28}.
const std::vector<SetCase>& FeatureSwitches()
{
  namespace E = kxhelper::Edition;
  static const std::vector<SetCase> cases = {
      {"IsInEveryEdition", &E::IsInEveryEdition, {}, true},
      {"IsInNoEdition", &E::IsInNoEdition, {}},
      {"IsNotZelio", &E::IsNotZelio, {28}, true},
      {"IsNotTidelink", &E::IsNotTidelink, {10, 11, 20}, true},
      {"IsNotTidelinkOrTidecare", &E::IsNotTidelinkOrTidecare, {2, 3, 10, 11, 20}, true},
      {"IsNotTidelinkOrTidecareOrZelio", &E::IsNotTidelinkOrTidecareOrZelio, {2, 3, 10, 11, 20, 28}, true},
      {"IsNotTidelinkOrTidecareOrZelioOr33", &E::IsNotTidelinkOrTidecareOrZelioOr33, {2, 3, 10, 11, 20, 28, 33}, true},
      {"IsFullOrZelio", &E::IsFullOrZelio, {1, 5, 6, 24, 28}},
      {"IsFullOrHost", &E::IsFullOrHost, {1, 4, 5, 6, 12, 24, 27}},
      {"IsHostOrTidecare", &E::IsHostOrTidecare, {2, 3, 4, 12, 27}},
      {"IsFullOr23", &E::IsFullOr23, {1, 5, 6, 23, 24}},
      {"IsFullOr23OrZelio", &E::IsFullOr23OrZelio, {1, 5, 6, 23, 24, 28}},
      {"IsFullOr23Or16", &E::IsFullOr23Or16, {1, 5, 6, 16, 23, 24}},
      {"IsFullOr23Or16Or29", &E::IsFullOr23Or16Or29, {1, 5, 6, 16, 23, 24, 29}},
      {"IsFullOr23Or16Or29OrNotTidelinkOrTidecareOrZelio",
       &E::IsFullOr23Or16Or29OrNotTidelinkOrTidecareOrZelio,
       {2, 3, 10, 11, 20, 28},
       true},
      {"IsFullOrHostOrTidecare", &E::IsFullOrHostOrTidecare, {1, 2, 3, 4, 5, 6, 12, 24, 27}},
      {"IsFullOrHostOrTidelink", &E::IsFullOrHostOrTidelink, {1, 4, 5, 6, 10, 11, 12, 20, 24, 27}},
      {"IsFullOrHostOrTidecareOrZelio", &E::IsFullOrHostOrTidecareOrZelio, {1, 2, 3, 4, 5, 6, 12, 24, 27, 28}},
      {"IsFullOrHostOrTidelinkOrTidecare",
       &E::IsFullOrHostOrTidelinkOrTidecare,
       {1, 2, 3, 4, 5, 6, 10, 11, 12, 20, 24, 27}},
      {"IsFullOrHostOrTidelinkOrTidecareOrZelio",
       &E::IsFullOrHostOrTidelinkOrTidecareOrZelio,
       {1, 2, 3, 4, 5, 6, 10, 11, 12, 20, 24, 27, 28}},
      {"IsFullOrTidelinkOrZelio", &E::IsFullOrTidelinkOrZelio, {1, 5, 6, 10, 11, 20, 24, 28}},
      {"IsFullOrTidecareOrZelio", &E::IsFullOrTidecareOrZelio, {1, 2, 3, 5, 6, 24, 28}},
      {"IsFullOrTidecareOr23", &E::IsFullOrTidecareOr23, {1, 2, 3, 5, 6, 23, 24}},
      {"IsTidelinkOr25Or33", &E::IsTidelinkOr25Or33, {10, 11, 20, 25, 33}},
  };
  return cases;
}

void CheckAcrossEditions(const std::vector<SetCase>& cases)
{
  for (int edition = 1; edition <= 40; ++edition)
  {
    ASSERT_TRUE(kxhelper::Edition::SetEdition(edition));
    for (const SetCase& c : cases)
    {
      const bool listed = c.editions.count(edition) != 0;
      EXPECT_EQ(c.predicate(), c.negated ? !listed : listed) << c.name << " for edition " << edition;
    }
  }
}

TEST(EditionStore, NothingIsSetWithoutACall)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_FALSE(kxhelper::Edition::IsEditionSet());
  EXPECT_EQ(kxhelper::Edition::GetEdition(), 0);
  EXPECT_STREQ(kxhelper::Edition::GetEditionShortCode(), L"Unknown");
  for (const SetCase& c : EditionSets())
    EXPECT_FALSE(c.predicate()) << c.name;
}

TEST(EditionStore, ZeroDoesNotClearAStoredNumber)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_TRUE(kxhelper::Edition::SetEdition(28));
  EXPECT_FALSE(kxhelper::Edition::SetEdition(0));
  EXPECT_EQ(kxhelper::Edition::GetEdition(), 28);
  EXPECT_TRUE(kxhelper::Edition::IsZelioEdition());
  EXPECT_STREQ(kxhelper::Edition::GetEditionShortCode(), L"ZL");
}

TEST(EditionStore, AFirstCallWithZeroStoresZero)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_TRUE(kxhelper::Edition::SetEdition(0));
  EXPECT_TRUE(kxhelper::Edition::IsEditionSet());
  EXPECT_EQ(kxhelper::Edition::GetEdition(), 0);
  EXPECT_STREQ(kxhelper::Edition::GetEditionShortCode(), L"");
  EXPECT_FALSE(kxhelper::Edition::IsZelioEdition());
  EXPECT_TRUE(kxhelper::Edition::SetEdition(28));
  EXPECT_EQ(kxhelper::Edition::GetEdition(), 28);
}

TEST(EditionStore, ALaterNumberReplacesTheStoredOne)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_TRUE(kxhelper::Edition::SetEdition(28));
  EXPECT_TRUE(kxhelper::Edition::SetEdition(5));
  EXPECT_EQ(kxhelper::Edition::GetEdition(), 5);
  EXPECT_TRUE(kxhelper::Edition::IsPortable());
}

TEST(EditionSets, EachSetHoldsExactlyItsNumbers)
{
  ZELIOTEST_IN_OWN_PROCESS();
  CheckAcrossEditions(EditionSets());
}

TEST(EditionFeatureSwitches, EachSwitchValueHoldsExactlyItsEditions)
{
  ZELIOTEST_IN_OWN_PROCESS();
  CheckAcrossEditions(FeatureSwitches());
}

TEST(EditionNumbers, TidecareAndTidelinkTestsOfAGivenNumber)
{
  ZELIOTEST_IN_OWN_PROCESS();
  for (int edition = -1; edition <= 40; ++edition)
  {
    EXPECT_EQ(kxhelper::Edition::IsTidecareNumber(edition), edition == 2 || edition == 3) << edition;
    EXPECT_EQ(kxhelper::Edition::IsTidelinkNumber(edition), edition == 10 || edition == 11 || edition == 20) << edition;
  }
  EXPECT_FALSE(kxhelper::Edition::IsEditionSet()); // they do not read the store
}

TEST(EditionShortCodes, OneToSevenCharactersOrEmpty)
{
  for (int edition = 0; edition <= 40; ++edition)
  {
    const std::wstring code = kxhelper::Edition::GetEditionShortCode(edition);
    EXPECT_LE(code.size(), 7u) << edition;
  }
  EXPECT_STREQ(kxhelper::Edition::GetEditionShortCode(28), L"ZL");
  EXPECT_STREQ(kxhelper::Edition::GetEditionShortCode(99), L"");
}

} // namespace EditionTests
