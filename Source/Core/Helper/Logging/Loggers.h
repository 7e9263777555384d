#pragma once

// The process-wide loggers behind the log front end: one main logger and seven secondary ones
// (incoming and outgoing connections and five data-transfer channels). Until InitializeLoggers
// has run every write is dropped and the threshold reads 0.

#include <memory>
#include <string>

class KXLogger;

namespace kxhelper
{

// Creates the eight loggers; only the first call in a process does anything.
void InitializeLoggers(const std::wstring& processType);

void WriteToLogger(int level, const std::wstring& text, bool messageOnly);
// Switches the logger on, then writes one line to it.
void WriteToNamedLogger(int level, const std::wstring& text, const std::shared_ptr<KXLogger>& logger);

void LogIncomingConnection(const std::wstring& text);
void LogOutgoingConnection(const std::wstring& text);
void LogFileTransfer(int level, const std::wstring& text);
void LogClipboard(int level, const std::wstring& text);
void LogCloudStorage(int level, const std::wstring& text);
void LogFileBox(int level, const std::wstring& text);
void LogSendFile(int level, const std::wstring& text);

void SetLoggerLevel(int level);
void SetLoggerState(int state);
// The main logger's level index; 0 before InitializeLoggers.
int GetLoggerLevelIndex();

// Writes the log files into the log folder and returns the main log file's path. Throws
// kxstd::CException when there is no log folder or the main log file cannot be written.
std::wstring WriteLogFiles();

} // namespace kxhelper
