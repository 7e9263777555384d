#pragma once

#include <string>

// One message handed to a logger: UTF-8 text, the logger index (0..6) and whether the text is
// written without time, process type and prefix.
class KXLogMessage
{
public:
  KXLogMessage() = default;

  void setMessage(std::string message) { m_Message = std::move(message); }
  const std::string& message() const { return m_Message; }

  void setLogLevel(int loggerIndex) { m_LogLevel = loggerIndex; }
  int logLevel() const { return m_LogLevel; }

  void setMessageOnly(bool messageOnly) { m_MessageOnly = messageOnly; }
  bool messageOnly() const { return m_MessageOnly; }

private:
  std::string m_Message;
  int m_LogLevel = 0;
  bool m_MessageOnly = false;
};
