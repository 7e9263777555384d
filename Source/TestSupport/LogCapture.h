#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zeliotest
{

// One line as the logging framework received it.
struct LogLine
{
  std::string facility; // the logger's facility, e.g. the main log facility
  int loggerIndex = 0;  // 0..6, the framework's level scale
  std::wstring text;
};

// Captures every line that reaches a logger of the logging framework while it lives. Creating
// one initialises the loggers (process type "T") once per process and sets the main logger's
// threshold to the given level, so log texts can be checked exactly.
class LogCapture
{
public:
  explicit LogCapture(int level = 0);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::wstring> Texts() const; // texts of the main logger's lines, in order
  bool Contains(const std::wstring& exactText) const;
  bool ContainsSubstring(const std::wstring& part) const;
  void Clear();

private:
  struct Impl;
  std::shared_ptr<Impl> m_Impl;
};

} // namespace zeliotest
