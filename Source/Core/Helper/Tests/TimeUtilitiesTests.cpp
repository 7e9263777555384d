#include "Core/Helper/Clock/TimeUtils.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/LogCapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

namespace TimeUtilitiesTests
{

using boost::gregorian::date;
using boost::posix_time::hours;
using boost::posix_time::microseconds;
using boost::posix_time::milliseconds;
using boost::posix_time::minutes;
using boost::posix_time::ptime;
using boost::posix_time::seconds;
using boost::posix_time::time_from_string;

TEST(TimeUtilitiesLocal, ConvertsWithTheMachineZoneAndDaylightSaving)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("TZ", "Europe/Berlin");
  EXPECT_EQ(TimeUtils::Utc2LocalTime(time_from_string("2024-01-15 12:00:00.250")),
            time_from_string("2024-01-15 13:00:00.250"));
  EXPECT_EQ(TimeUtils::Utc2LocalTime(time_from_string("2024-07-15 12:00:00")), time_from_string("2024-07-15 14:00:00"));
  environment.Set("TZ", "America/New_York");
  EXPECT_EQ(TimeUtils::Utc2LocalTime(time_from_string("2024-07-15 02:30:00")), time_from_string("2024-07-14 22:30:00"));
  environment.Set("TZ", "UTC");
  EXPECT_EQ(TimeUtils::Utc2LocalTime(ptime(date(1970, 1, 1))), ptime(date(1970, 1, 1)));
}

TEST(TimeUtilitiesLocal, TimesBefore1970AreNotConvertedAndLogged)
{
  zeliotest::LogCapture log(300);
  const ptime before = time_from_string("1969-12-31 23:59:59");
  EXPECT_TRUE(TimeUtils::Utc2LocalTime(before).is_not_a_date_time());
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"TimeUtils::Utc2LocalTime: cannot convert time exception: Cannot "
                                                   L"convert dates prior to Jan 1, 1970"});
  EXPECT_EQ(TimeUtils::FormatTime(before, L"%H:%M", false), L"");
}

struct FormatCase
{
  std::wstring format;
  std::wstring text;
};

class TimeUtilitiesFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P(TimeUtilitiesFormat, PrintsAsIs)
{
  const ptime time = time_from_string("2024-03-05 14:03:09.000123");
  EXPECT_EQ(TimeUtils::FormatTime(time, GetParam().format, true), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(CallerFormats, TimeUtilitiesFormat,
                         testing::Values(FormatCase{L"%d-%m-%Y %H:%M:%S", L"05-03-2024 14:03:09"},
                                         FormatCase{L"%Y-%m-%d %H:%M:%S", L"2024-03-05 14:03:09"},
                                         FormatCase{L"%Y-%m-%d_%H-%M-%S", L"2024-03-05_14-03-09"},
                                         FormatCase{L"%Y-%m-%dT%H:%M:%S%F", L"2024-03-05T14:03:09.000123"}));

TEST(TimeUtilitiesFormatSpecial, SpecialValuesAsIsAndLocalConversion)
{
  zeliotest::EnvironmentGuard environment;
  EXPECT_EQ(TimeUtils::FormatTime(ptime(boost::posix_time::not_a_date_time), L"%H:%M", true), L"not-a-date-time");
  EXPECT_EQ(TimeUtils::FormatTime(ptime(boost::posix_time::pos_infin), L"%H:%M", true), L"+infinity");
  environment.Set("TZ", "Europe/Berlin");
  EXPECT_EQ(TimeUtils::FormatTime(time_from_string("2024-03-05 14:03:09"), L"%H:%M", false), L"15:03");
}

TEST(TimeUtilitiesFixed, FixedFormWithSpacePaddedDay)
{
  EXPECT_EQ(TimeUtils::FormatTimeFixed(time_from_string("2024-03-05 14:03:09.000123")), L"2024/03/ 5  14:03:09.000123");
  EXPECT_EQ(TimeUtils::FormatTimeFixed(time_from_string("1999-12-31 00:00:00")), L"1999/12/31  00:00:00.000000");
  EXPECT_EQ(TimeUtils::FormatTimeFixed(ptime(boost::posix_time::not_a_date_time)), L"not-a-date-time");
}

struct RoundCase
{
  std::string time;
  int step;
  std::string rounded;
};

class TimeUtilitiesRound : public testing::TestWithParam<RoundCase>
{
};

TEST_P(TimeUtilitiesRound, RoundsTheMinuteUpAndDropsSeconds)
{
  EXPECT_EQ(TimeUtils::RoundUpToMinutes(time_from_string(GetParam().time), GetParam().step),
            time_from_string(GetParam().rounded));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeUtilitiesRound,
                         testing::Values(RoundCase{"2024-03-05 23:59:30", 5, "2024-03-06 00:00:00"},
                                         RoundCase{"2024-12-31 23:59:30", 5, "2025-01-01 00:00:00"},
                                         RoundCase{"2024-03-05 10:00:45", 60, "2024-03-05 10:00:00"},
                                         RoundCase{"2024-03-05 10:01:00", 60, "2024-03-05 11:00:00"},
                                         RoundCase{"2024-03-05 10:15:30", 15, "2024-03-05 10:15:00"},
                                         RoundCase{"2024-03-05 10:59:10", 15, "2024-03-05 11:00:00"},
                                         RoundCase{"2024-03-05 10:07:59.999", 5, "2024-03-05 10:10:00"}));

TEST(TimeUtilitiesRoundSpecial, SpecialValuesAndStepsBelowOneStayUnchanged)
{
  EXPECT_TRUE(TimeUtils::RoundUpToMinutes(ptime(boost::posix_time::not_a_date_time), 5).is_not_a_date_time());
  EXPECT_TRUE(TimeUtils::RoundUpToMinutes(ptime(boost::posix_time::pos_infin), 5).is_pos_infinity());
  const ptime time = time_from_string("2024-03-05 10:07:30");
  EXPECT_EQ(TimeUtils::RoundUpToMinutes(time, 0), time);
}

struct EpochCase
{
  std::string time;
  std::int64_t milliseconds;
};

class TimeUtilitiesEpoch : public testing::TestWithParam<EpochCase>
{
};

TEST_P(TimeUtilitiesEpoch, ToMillisecondsTruncatesTowardZero)
{
  EXPECT_EQ(TimeUtils::ToMillisecondsSinceEpoch(time_from_string(GetParam().time)), GetParam().milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeUtilitiesEpoch,
                         testing::Values(EpochCase{"1970-01-01 00:00:00.0009", 0},
                                         EpochCase{"1969-12-31 23:59:59.9995", 0},
                                         EpochCase{"1969-12-31 23:59:59.999", -1},
                                         EpochCase{"2023-11-14 22:13:20.123456", 1700000000123},
                                         EpochCase{"9999-12-31 23:59:59.999", 253402300799999},
                                         EpochCase{"1400-01-01 00:00:00", -17987443200000}));

TEST(TimeUtilitiesEpochBack, FromMillisecondsIncludingNegative)
{
  EXPECT_EQ(TimeUtils::FromMillisecondsSinceEpoch(-1), time_from_string("1969-12-31 23:59:59.999"));
  EXPECT_EQ(TimeUtils::FromMillisecondsSinceEpoch(0), ptime(date(1970, 1, 1)));
  EXPECT_EQ(TimeUtils::FromMillisecondsSinceEpoch(1700000000123), time_from_string("2023-11-14 22:13:20.123"));
  for (std::int64_t ms :
       {std::int64_t{0}, std::int64_t{-86400001}, std::int64_t{253402300799999}, std::int64_t{-17987443200000}})
    EXPECT_EQ(TimeUtils::ToMillisecondsSinceEpoch(TimeUtils::FromMillisecondsSinceEpoch(ms)), ms);
  // The C library agrees on the seconds.
  const std::time_t seconds = 1700000000;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  EXPECT_EQ(TimeUtils::FromMillisecondsSinceEpoch(1700000000000), boost::posix_time::ptime_from_tm(parts));
}

TEST(TimeUtilitiesEpochBack, CountsOutsideTheYearsOfAPtimeAreRefused)
{
  for (std::int64_t ms :
       {std::int64_t{253402300800000}, std::int64_t{-17987443200001}, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max() / 1000 + 1})
    EXPECT_THROW(TimeUtils::FromMillisecondsSinceEpoch(ms), std::out_of_range) << ms;
}

} // namespace TimeUtilitiesTests
