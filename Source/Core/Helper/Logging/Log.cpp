#include "Core/Helper/Logging/Log.h"

#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Logging/Loggers.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/Paths/XdgPaths.h"

namespace kxhelper
{

int GetLogLevel()
{
  return ReadLoggerLevel(static_cast<unsigned int>(GetLoggerLevelIndex()));
}

void Log(const std::wstring& text, int level)
{
  WriteToLogger(level, text, false);
}

void LogToChannel(int level, const boost::uuids::uuid& channel, const std::wstring& text)
{
  WriteToLogger(level, text, false);
}

void SetLogLevel(int level, int unused)
{
  SetLoggerLevel(level);
}

void SetLogState(bool enabled)
{
  SetLoggerState(enabled ? 1 : 0);
}

std::wstring GetLogLevelName(int level)
{
  if (level >= 400)
    return L"Critical";
  if (level >= 300)
    return L"Error";
  if (level >= 200)
    return L"Warning";
  if (level >= 100)
    return L"Info";
  if (level >= 70)
    return L"Verbose";
  if (level >= 50)
    return L"Debug";
  return level < 0 ? L"Logging deactivated" : L"LogAll";
}

std::wstring GetLogLevelDescription(int level)
{
  return GetLogLevelName(level) + L" (" + std::to_wstring(level) + L")";
}

std::wstring LogLevelPrefix(int level)
{
  switch (level)
  {
  case 50:
    return L"++ ";
  case 70:
    return L"+  ";
  case 200:
    return L"!  ";
  case 300:
    return L"!! ";
  case 400:
    return L"!!!";
  default:
    return L"   ";
  }
}

int LogLevelToLoggerIndex(int level)
{
  switch (level)
  {
  case 0:
    return 0;
  case 50:
    return 1;
  case 70:
    return 2;
  case 100:
    return 3;
  case 200:
    return 4;
  case 300:
    return 5;
  default:
    return 6;
  }
}

int ReadLoggerLevel(unsigned int loggerIndex)
{
  static const int levels[6] = {0, 50, 70, 100, 200, 300};
  return loggerIndex < 6 ? levels[loggerIndex] : 400;
}

std::wstring GetLogDirectory()
{
  // The platform layer's one rule for the state folder, which the log journal uses too: the
  // generated files and the journal they are made from always share one root.
  const std::string state = xdgpaths::StateHome();
  if (state.empty())
    return {};
  return kxstd::Utf8ToWString(state) + (Edition::IsZelioEdition() ? L"/Zelio/" : L"/Kestrix/");
}

std::wstring GenerateLogFiles()
{
  return WriteLogFiles();
}

} // namespace kxhelper
