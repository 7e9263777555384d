#pragma once

// Times in records travel as UTF-8 texts in the ISO basic form of boost.date_time
// (to_iso_string, for example 20240131T235959). Callers include
// boost/date_time/posix_time/ptime.hpp.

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

// "+infinity" and "-infinity" (what to_iso_string writes for those values) give the infinities;
// any other text is parsed with from_iso_string, and text that does not parse gives
// not-a-date-time. Nothing is logged.
boost::posix_time::ptime PTimeFromIsoString(const std::string& text);

} // namespace kxhelper
