#pragma once

#include <functional>
#include <string>

// Renders a facility's journal into a readable log file, one line per record:
//   <local time with milliseconds> <process type> <prefix of the record's index> <text>
// (the process type left out when empty; a message-only record is its text alone). A file is
// written whole into a temporary file beside it and renamed over the old one, so a reader
// never sees half a file; a missing folder is created.
class KXLogFileGenerator
{
public:
  using LogLevelValueFunction = std::function<std::string(int loggerIndex)>;

  KXLogFileGenerator(LogLevelValueFunction logLevelValue, std::string loggingFacility,
                     std::string incomingConnectionLoggingFacility, std::string outgoingConnectionLoggingFacility);

  bool generateLogFileAtURL(const std::string& path) const;
  bool generateIncomingConnectionLogFileAtURL(const std::string& path) const;
  bool generateOutgoingConnectionLogFileAtURL(const std::string& path) const;
  bool generateDataTransceiverLogFileAtURL(const std::string& path, const std::string& facility) const;

private:
  bool generate(const std::string& path, const std::string& facility) const;

  LogLevelValueFunction m_LogLevelValue;
  std::string m_LoggingFacility;
  std::string m_IncomingConnectionLoggingFacility;
  std::string m_OutgoingConnectionLoggingFacility;
};
