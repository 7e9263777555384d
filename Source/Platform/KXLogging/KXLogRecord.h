#pragma once

#include <cstdint>
#include <string>

// One entry of a facility's journal. A journal line holds the fields separated by tabs:
//   <milliseconds since the epoch> <process type> <logger index> <0|1 message only> <text>
// Backslash, tab, carriage return and newline inside the texts are escaped, so every record is
// exactly one line and a line torn by a crash cannot swallow the next one.
struct KXLogRecord
{
  std::int64_t timeMs = 0;
  std::string processType;
  int loggerIndex = 0;
  bool messageOnly = false;
  std::string text;

  // The journal line, ending with a newline.
  std::string toJournalLine() const;
  // Parses one line without its newline; false (record unspecified) for anything malformed.
  static bool parseJournalLine(const std::string& line, KXLogRecord& record);
  // "YYYY-MM-DD hh:mm:ss.mmm" in local time.
  static std::string formatTime(std::int64_t timeMs);
};
