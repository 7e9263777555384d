#pragma once

// Formatting companions of the log front end. Include this in .cpp files only: it pulls in
// boost.format.
//   kxhelper::LogF(300, L"Carrier[%1%]::Send: failed for %2%", id, reason);
// tests the threshold first and formats only when the line passes.

#include "Core/Helper/Logging/Log.h"

#include <boost/format.hpp>

#include <exception>
#include <string>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{

void LogFormat(const boost::wformat& format, int level);
void LogFormatNarrow(const boost::format& format, int level);
void LogFormatToChannel(int level, const boost::uuids::uuid& channel, const boost::wformat& format);

// These write at level 300 without a threshold test.
void LogException(const std::wstring& prefix, const std::exception& exception);
void LogExceptionFormat(const boost::wformat& prefix, const std::exception& exception);
void LogErrorCode(const std::wstring& text, const boost::system::error_code& code);
void LogErrorCodeFormat(const boost::wformat& format, const boost::system::error_code& code);

namespace LogDetail
{
inline boost::wformat& Feed(boost::wformat& format)
{
  return format;
}
template <typename First, typename... Rest>
boost::wformat& Feed(boost::wformat& format, const First& first, const Rest&... rest)
{
  format % first;
  return Feed(format, rest...);
}
} // namespace LogDetail

// Tests the level, then formats the arguments into the "%1%"-style text and logs it.
template <typename... Args>
void LogF(int level, const wchar_t* text, const Args&... args)
{
  if (GetLogLevel() > level)
    return;
  boost::wformat format(text);
  LogFormat(LogDetail::Feed(format, args...), level);
}

} // namespace kxhelper
