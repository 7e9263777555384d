#include "Core/Helper/Logging/LogFormat.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/format.hpp>
#include <boost/system/error_code.hpp>

namespace kxhelper
{

void LogFormat(const boost::wformat& format, int level)
{
  Log(format.str(), level);
}

void LogFormatTexts(int level, const wchar_t* text, const std::wstring* arguments, std::size_t count)
{
  boost::wformat format(text);
  for (std::size_t i = 0; i < count; ++i)
    format % arguments[i];
  Log(format.str(), level);
}

void LogFormatNarrow(const boost::format& format, int level)
{
  Log(kxstd::Utf8ToWString(format.str()), level);
}

void LogFormatToChannel(int level, const boost::uuids::uuid& channel, const boost::wformat& format)
{
  LogToChannel(level, channel, format.str());
}

void LogException(const std::wstring& prefix, const std::exception& exception)
{
  Log(prefix + L" exception: " + kxstd::Utf8ToWString(exception.what()), 300);
}

void LogExceptionFormat(const boost::wformat& prefix, const std::exception& exception)
{
  LogException(prefix.str(), exception);
}

void LogErrorCode(const std::wstring& text, const boost::system::error_code& code)
{
  Log(text + L" errorcode: " + kxstd::Utf8ToWString(code.message()) + L"(" + std::to_wstring(code.value()) + L")", 300);
}

void LogErrorCodeFormat(const boost::wformat& format, const boost::system::error_code& code)
{
  LogErrorCode(format.str(), code);
}

} // namespace kxhelper
