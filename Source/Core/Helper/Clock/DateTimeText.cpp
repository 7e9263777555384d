#include "Core/Helper/Clock/DateTimeText.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace kxhelper
{

namespace DateTimeTextDetail
{

const wchar_t* const MonthsShort[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                      L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
const wchar_t* const MonthsLong[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                     L"July",    L"August",   L"September", L"October", L"November", L"December"};
const wchar_t* const DaysShort[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
const wchar_t* const DaysLong[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};

std::wstring Padded(long value, size_t width)
{
  const bool negative = value < 0;
  std::wstring digits = std::to_wstring(negative ? -value : value);
  if (digits.size() < width)
    digits.insert(0, width - digits.size(), L'0');
  return negative ? L"-" + digits : digits;
}

std::wstring ZoneOffset(long seconds, bool withColon, bool gmtForm)
{
  const wchar_t sign = seconds < 0 ? L'-' : L'+';
  const long absolute = seconds < 0 ? -seconds : seconds;
  const std::wstring hours = Padded(absolute / 3600, 2);
  const std::wstring minutes = Padded((absolute % 3600) / 60, 2);
  if (gmtForm)
    return seconds == 0 ? std::wstring(L"GMT") : L"GMT" + std::wstring(1, sign) + hours + L":" + minutes;
  return std::wstring(1, sign) + hours + (withColon ? L":" : L"") + minutes;
}

std::wstring ZoneAbbreviation(const std::tm& local)
{
  return local.tm_zone != nullptr ? kxstd::Utf8ToWString(local.tm_zone) : std::wstring();
}

// The identifier of the system's zone: $TZ, /etc/timezone or the target of /etc/localtime.
std::string ZoneIdentifier()
{
  static const std::string marker = "zoneinfo/";
  const char* tz = std::getenv("TZ");
  if (tz != nullptr && tz[0] != '\0')
  {
    std::string value(tz[0] == ':' ? tz + 1 : tz);
    const std::string::size_type at = value.find(marker);
    return at == std::string::npos ? value : value.substr(at + marker.size());
  }
  std::ifstream file("/etc/timezone");
  std::string line;
  if (std::getline(file, line) && !line.empty())
    return line;
  std::vector<char> buffer(1024);
  const ssize_t length = readlink("/etc/localtime", buffer.data(), buffer.size() - 1);
  if (length > 0)
  {
    const std::string target(buffer.data(), static_cast<size_t>(length));
    const std::string::size_type at = target.find(marker);
    if (at != std::string::npos)
      return target.substr(at + marker.size());
  }
  return {};
}

std::wstring ZoneName(const std::tm& local)
{
  const std::string identifier = ZoneIdentifier();
  return identifier.empty() ? ZoneAbbreviation(local) : kxstd::Utf8ToWString(identifier);
}

bool IsPatternLetter(wchar_t c)
{
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

std::wstring Field(wchar_t letter, size_t count, const std::tm& local, int milliseconds)
{
  const int hour = local.tm_hour;
  switch (letter)
  {
  case L'G':
    return count == 4 ? L"Anno Domini" : (count == 5 ? L"A" : L"AD");
  case L'y':
  case L'Y':
  case L'u':
  {
    const long year = 1900L + local.tm_year;
    if (count == 2)
      return Padded(((year % 100) + 100) % 100, 2);
    return Padded(year, count);
  }
  case L'M':
  case L'L':
    if (count == 1 || count == 2)
      return Padded(local.tm_mon + 1, count);
    if (count == 3)
      return MonthsShort[local.tm_mon];
    if (count == 4)
      return MonthsLong[local.tm_mon];
    return std::wstring(1, MonthsLong[local.tm_mon][0]);
  case L'd':
    return Padded(local.tm_mday, count);
  case L'D':
    return Padded(local.tm_yday + 1, count);
  case L'E':
  case L'c':
  case L'e':
    if ((letter == L'c' || letter == L'e') && count <= 2)
      return Padded(local.tm_wday + 1, count);
    if (count <= 3)
      return DaysShort[local.tm_wday];
    if (count == 4)
      return DaysLong[local.tm_wday];
    return std::wstring(1, DaysLong[local.tm_wday][0]);
  case L'a':
    return hour < 12 ? L"AM" : L"PM";
  case L'h':
    return Padded(hour % 12 == 0 ? 12 : hour % 12, count);
  case L'H':
    return Padded(hour, count);
  case L'k':
    return Padded(hour == 0 ? 24 : hour, count);
  case L'K':
    return Padded(hour % 12, count);
  case L'm':
    return Padded(local.tm_min, count);
  case L's':
    return Padded(local.tm_sec, count);
  case L'S':
  {
    // Fractions are cut, never rounded: 999 ms with one letter is 9.
    std::wstring digits = Padded(milliseconds, 3);
    if (count < 3)
      return digits.substr(0, count);
    return digits + std::wstring(count - 3, L'0');
  }
  case L'z':
    return count >= 4 ? ZoneName(local) : ZoneAbbreviation(local);
  case L'Z':
    if (count <= 3)
      return ZoneOffset(local.tm_gmtoff, false, false);
    if (count == 4)
      return ZoneOffset(local.tm_gmtoff, true, true);
    return local.tm_gmtoff == 0 ? std::wstring(L"Z") : ZoneOffset(local.tm_gmtoff, true, false);
  default:
    // Letters without a meaning here stand for themselves.
    return std::wstring(count, letter);
  }
}

bool LocalTime(std::time_t seconds, std::tm& local)
{
  tzset();
  return localtime_r(&seconds, &local) != nullptr;
}

} // namespace DateTimeTextDetail

std::wstring FormatDatePattern(const std::wstring& pattern, const std::tm& local, int milliseconds)
{
  std::wstring out;
  size_t i = 0;
  while (i < pattern.size())
  {
    const wchar_t c = pattern[i];
    if (c == L'\'')
    {
      // '' is a quote; 'text' is literal text, in which '' is a quote too.
      if (i + 1 < pattern.size() && pattern[i + 1] == L'\'')
      {
        out += L'\'';
        i += 2;
        continue;
      }
      ++i;
      while (i < pattern.size())
      {
        if (pattern[i] == L'\'')
        {
          if (i + 1 < pattern.size() && pattern[i + 1] == L'\'')
          {
            out += L'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += pattern[i++];
      }
      continue;
    }
    if (!DateTimeTextDetail::IsPatternLetter(c))
    {
      out += c;
      ++i;
      continue;
    }
    size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == c)
      ++count;
    out += DateTimeTextDetail::Field(c, count, local, milliseconds);
    i += count;
  }
  return out;
}

std::wstring GetCurrentTimeText(bool shortForm)
{
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  if (!DateTimeTextDetail::LocalTime(now.tv_sec, local))
    return {};
  const int milliseconds = static_cast<int>(now.tv_nsec / 1000000);
  return FormatDatePattern(shortForm ? L"MM/dd HH:mm:ss.SSS" : L"yyyy/MM/dd HH:mm:ss.SSS", local, milliseconds);
}

std::wstring GetTimeZoneText(bool withName)
{
  std::tm local{};
  if (!DateTimeTextDetail::LocalTime(std::time(nullptr), local))
    return withName ? std::wstring() : std::wstring(L" ()");
  const std::wstring abbreviation = DateTimeTextDetail::ZoneAbbreviation(local);
  if (withName)
    return DateTimeTextDetail::ZoneName(local) + L" (" + abbreviation + L")";
  return L" (" + abbreviation + L")";
}

std::wstring FormatDateTime(const boost::posix_time::ptime& time, const std::optional<std::wstring>& format,
                            bool useSystemTimeZone)
{
  if (time.is_special())
    return {};
  const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
  const long long microseconds = (time - epoch).total_microseconds();
  // Whole seconds, rounding toward the past so the printed second is the time's own.
  long long seconds = microseconds / 1000000;
  if (microseconds % 1000000 < 0)
    --seconds;
  std::tm local{};
  if (!DateTimeTextDetail::LocalTime(static_cast<std::time_t>(seconds), local))
    return {};
  return FormatDatePattern(format ? *format : std::wstring(L"MMM d, y"), local, 0);
}

} // namespace kxhelper
