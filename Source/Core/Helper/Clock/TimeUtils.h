#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <string>

// Conversions of UTC time points (microsecond ptime values) to local time, texts and
// milliseconds since the Unix epoch (the form used on the wire and in stored chat data).
namespace TimeUtils
{

// The same instant in the machine's time zone; not-a-date-time (logged at level 300) when it
// cannot be converted, e.g. for times before 1970.
boost::posix_time::ptime Utc2LocalTime(const boost::posix_time::ptime& utcTime);

// Prints the time with a boost.date_time time-facet format; unless asIs is set the time is first
// converted to local time, and a time that cannot be converted prints as an empty text.
std::wstring FormatTime(const boost::posix_time::ptime& time, const std::wstring& format, bool asIs);

// "2024/03/ 5  14:03:09.000123": the time as given, no time-zone conversion. A special value
// prints as boost names it ("not-a-date-time", "+infinity", "-infinity").
std::wstring FormatTimeFixed(const boost::posix_time::ptime& time);

// The minute of the hour rounded up to a multiple of stepMinutes, seconds dropped; 60 gives the
// next full hour. Special values and steps below 1 give the time unchanged.
boost::posix_time::ptime RoundUpToMinutes(const boost::posix_time::ptime& time, int stepMinutes);

// Truncated toward zero.
std::int64_t ToMillisecondsSinceEpoch(const boost::posix_time::ptime& time);
// Throws std::out_of_range (boost's "Year is out of valid range: 1400..9999") for counts outside
// the years a ptime can hold (1400-01-01 to 9999-12-31).
boost::posix_time::ptime FromMillisecondsSinceEpoch(std::int64_t milliseconds);

} // namespace TimeUtils
