#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxhelper
{

// The current local time as "MM/dd HH:mm:ss.SSS" (short form) or "yyyy/MM/dd HH:mm:ss.SSS".
std::wstring GetCurrentTimeText(bool shortForm);

// With the name: "<zone name> (<abbreviation>)"; without: " (<abbreviation>)", leading blank
// included. The zone name is the system zone's identifier (such as Europe/Berlin); Linux has no
// localized zone names, and the abbreviation stands in when no identifier is configured.
std::wstring GetTimeZoneText(bool withName);

// A time (taken as UTC) in local time: by a date pattern ("yyyy-MM-dd HH:mm", the usual pattern
// letters, literal text in single quotes) when one is given, else in the medium date style
// ("Mar 1, 2024") without a time. Fractions of a second are dropped. The process has no time
// zone of its own apart from the system's, so both values of useSystemTimeZone give the system
// zone. A time that is not a date (not_a_date_time, infinities) gives an empty text.
std::wstring FormatDateTime(const boost::posix_time::ptime& time, const std::optional<std::wstring>& format,
                            bool useSystemTimeZone);

// Formats broken-down local time by a date pattern; milliseconds feed the "S" letters.
std::wstring FormatDatePattern(const std::wstring& pattern, const std::tm& local, int milliseconds);

} // namespace kxhelper
