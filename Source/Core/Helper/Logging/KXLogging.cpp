#include "Core/Helper/Logging/KXLogging.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/format.hpp>

#include <sstream>

KXLogging::Argument::Argument(const std::string& value)
  : m_Text(value)
{
}
KXLogging::Argument::Argument(const char* value)
  : m_Text(value ? value : "")
{
}
KXLogging::Argument::Argument(const std::wstring& value)
  : m_Text(kxstd::WStringToUtf8(value))
{
}
KXLogging::Argument::Argument(const wchar_t* value)
  : m_Text(value ? kxstd::WStringToUtf8(value) : std::string())
{
}
KXLogging::Argument::Argument(bool value)
  : m_Text(value ? "1" : "0")
{
}
KXLogging::Argument::Argument(char value)
  : m_Text(1, value)
{
}
KXLogging::Argument::Argument(int value)
  : m_Text(std::to_string(value))
{
}
KXLogging::Argument::Argument(long value)
  : m_Text(std::to_string(value))
{
}
KXLogging::Argument::Argument(long long value)
  : m_Text(std::to_string(value))
{
}
KXLogging::Argument::Argument(unsigned int value)
  : m_Text(std::to_string(value))
{
}
KXLogging::Argument::Argument(unsigned long value)
  : m_Text(std::to_string(value))
{
}
KXLogging::Argument::Argument(unsigned long long value)
  : m_Text(std::to_string(value))
{
}

KXLogging::Argument::Argument(double value)
{
  // The same rendering as a boost.format placeholder fed with the number.
  std::ostringstream out;
  out << value;
  m_Text = out.str();
}

KXLogging& KXLogging::sharedInstance()
{
  static KXLogging* instance = new KXLogging;
  return *instance;
}

std::string KXLogging::logDirectory() const
{
  return kxstd::WStringToUtf8(kxhelper::GetLogDirectory());
}

void KXLogging::logMessage(const std::string& message)
{
  write(message, 100);
}

void KXLogging::logWarningMessage(const std::string& message)
{
  write(message, 200);
}

void KXLogging::logErrorMessage(const std::string& message)
{
  write(message, 300);
}

bool KXLogging::passes(int level)
{
  return kxhelper::GetLogLevel() <= level;
}

void KXLogging::write(const std::string& message, int level)
{
  if (passes(level))
    kxhelper::Log(kxstd::Utf8ToWString(message), level);
}

std::string KXLogging::render(const std::string& format, std::initializer_list<Argument> arguments)
{
  try
  {
    boost::format rendered(format);
    rendered.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    for (const auto& argument : arguments)
      rendered % argument.text();
    return rendered.str();
  }
  catch (const boost::io::format_error&)
  {
    return format;
  }
}
