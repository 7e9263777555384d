#include "Core/Helper/Clock/TimeUtils.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/gregorian/greg_year.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>

#include <cmath>
#include <locale>
#include <sstream>

namespace TimeUtils
{

namespace TimeUtilsDetail
{
const boost::posix_time::ptime& Epoch()
{
  static const boost::posix_time::ptime s_Epoch(boost::gregorian::date(1970, 1, 1));
  return s_Epoch;
}
} // namespace TimeUtilsDetail

boost::posix_time::ptime Utc2LocalTime(const boost::posix_time::ptime& utcTime)
{
  try
  {
    return boost::date_time::c_local_adjustor<boost::posix_time::ptime>::utc_to_local(utcTime);
  }
  catch (const std::exception& exception)
  {
    kxhelper::LogException(L"TimeUtils::Utc2LocalTime: cannot convert time", exception);
    return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  }
}

std::wstring FormatTime(const boost::posix_time::ptime& time, const std::wstring& format, bool asIs)
{
  std::wostringstream stream;
  stream.imbue(std::locale(stream.getloc(), new boost::posix_time::wtime_facet(format.c_str())));
  if (asIs)
    stream << time;
  else
  {
    const boost::posix_time::ptime local = Utc2LocalTime(time);
    if (!local.is_not_a_date_time())
      stream << local;
  }
  return stream.str();
}

std::wstring FormatTimeFixed(const boost::posix_time::ptime& time)
{
  if (time.is_special())
    return boost::posix_time::to_simple_wstring(time);
  const boost::gregorian::date date = time.date();
  const boost::posix_time::time_duration timeOfDay = time.time_of_day();
  return (boost::wformat(L"%4d/%02d/%2d  %02d:%02d:%02d.%06d") % static_cast<int>(date.year()) %
          static_cast<int>(date.month()) % static_cast<int>(date.day()) % timeOfDay.hours() % timeOfDay.minutes() %
          timeOfDay.seconds() % timeOfDay.fractional_seconds())
      .str();
}

boost::posix_time::ptime RoundUpToMinutes(const boost::posix_time::ptime& time, int stepMinutes)
{
  if (time.is_special() || stepMinutes < 1)
    return time;
  const boost::posix_time::time_duration timeOfDay = time.time_of_day();
  const double minute = static_cast<double>(timeOfDay.minutes());
  const long roundedMinute = static_cast<long>(std::ceil(minute / stepMinutes) * stepMinutes);
  return boost::posix_time::ptime(time.date(), boost::posix_time::hours(timeOfDay.hours()) +
                                                   boost::posix_time::minutes(roundedMinute));
}

std::int64_t ToMillisecondsSinceEpoch(const boost::posix_time::ptime& time)
{
  return (time - TimeUtilsDetail::Epoch()).total_microseconds() / 1000;
}

boost::posix_time::ptime FromMillisecondsSinceEpoch(std::int64_t milliseconds)
{
  // boost's arithmetic neither checks the range of years nor guards its 64-bit counts: a count
  // from outside (wire, stored data) beyond the years 1400..9999 would give a time that fails
  // later when printed, or overflow. Refuse it here with boost's own error.
  static const std::int64_t s_Min =
      (boost::posix_time::ptime(boost::posix_time::min_date_time) - TimeUtilsDetail::Epoch()).total_milliseconds();
  static const std::int64_t s_Max =
      (boost::posix_time::ptime(boost::posix_time::max_date_time) - TimeUtilsDetail::Epoch()).total_milliseconds();
  if (milliseconds < s_Min || milliseconds > s_Max)
    throw boost::gregorian::bad_year();
  if (milliseconds >= 0)
    return TimeUtilsDetail::Epoch() + boost::posix_time::microseconds(milliseconds * 1000);
  return TimeUtilsDetail::Epoch() - boost::posix_time::microseconds(-milliseconds * 1000);
}

} // namespace TimeUtils
