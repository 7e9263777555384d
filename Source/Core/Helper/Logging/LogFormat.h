#pragma once

// Formatting companions of the log front end.
//   kxhelper::LogF(300, L"Carrier[%1%]::Send: failed for %2%", id, reason);
// tests the threshold first and formats only when the line passes. LogF turns each argument into
// its text here and formats in one out-of-line function, so the many files that log do not each
// compile boost.format; callers that build a boost::wformat themselves include <boost/format.hpp>.

#include "Core/Helper/Logging/Log.h"

#include <boost/format/format_fwd.hpp>

#include <cstddef>
#include <exception>
#include <sstream>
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

// Formats "%1%"-style text with arguments already turned into text, and logs it at the level.
void LogFormatTexts(int level, const wchar_t* text, const std::wstring* arguments, std::size_t count);

namespace LogDetail
{
// The text an argument shows in a line: what it writes to a wide stream, as boost.format would.
inline const std::wstring& Text(const std::wstring& value)
{
  return value;
}
template <typename T>
std::wstring Text(const T& value)
{
  std::wostringstream stream;
  stream << value;
  return stream.str();
}
} // namespace LogDetail

// Tests the level, then formats the arguments into the "%1%"-style text and logs it.
template <typename... Args>
void LogF(int level, const wchar_t* text, const Args&... args)
{
  if (GetLogLevel() > level)
    return;
  const std::wstring arguments[] = {std::wstring(LogDetail::Text(args))..., std::wstring()};
  LogFormatTexts(level, text, arguments, sizeof...(Args));
}

} // namespace kxhelper
