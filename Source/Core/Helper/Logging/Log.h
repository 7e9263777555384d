#pragma once

// The log front end: the only place where components meet the logging framework.
// Call sites test the level first and format only when the line passes:
//   if (kxhelper::GetLogLevel() <= 200) kxhelper::Log(L"Class::Method: text", 200);
// or, with placeholders, kxhelper::LogF(200, L"Class::Method: %1%", value) from LogFormat.h.

#include <string>

namespace boost
{
namespace uuids
{
struct uuid;
}
} // namespace boost

namespace kxhelper
{

// Current threshold: one of 0, 50, 70, 100, 200, 300, 400. 0 before the loggers exist.
int GetLogLevel();
// Writes a finished line at a level; no threshold test of its own.
void Log(const std::wstring& text, int level);
// The same as Log; the call-site identifier is ignored.
void LogToChannel(int level, const boost::uuids::uuid& channel, const std::wstring& text);
void SetLogLevel(int level, int unused = 0);
void SetLogState(bool enabled);

std::wstring GetLogLevelName(int level);
std::wstring GetLogLevelDescription(int level);
std::wstring LogLevelPrefix(int level);
int LogLevelToLoggerIndex(int level);
int ReadLoggerLevel(unsigned int loggerIndex);

// The log folder of the process owner: "<state folder>/Zelio/" or "<state folder>/Kestrix/" by
// edition, the state folder as the platform layer finds it (xdgpaths::StateHome); empty when
// there is no home folder (no HOME and no user entry).
std::wstring GetLogDirectory();
// Writes the log files into the log folder and returns the main log file's path.
std::wstring GenerateLogFiles();

} // namespace kxhelper
