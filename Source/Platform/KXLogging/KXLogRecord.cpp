#include "Platform/KXLogging/KXLogRecord.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace KXLogRecordDetail
{

void appendEscaped(std::string& out, const std::string& text)
{
  for (char c : text)
  {
    switch (c)
    {
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += c;
      break;
    }
  }
}

bool unescape(const std::string& in, std::string& out)
{
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i)
  {
    if (in[i] != '\\')
    {
      out += in[i];
      continue;
    }
    if (++i == in.size())
      return false;
    switch (in[i])
    {
    case '\\':
      out += '\\';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    default:
      return false;
    }
  }
  return true;
}

bool parseInteger(const std::string& field, long long minimum, long long maximum, long long& value)
{
  if (field.empty() || field.size() > 20)
    return false;
  size_t start = field[0] == '-' ? 1 : 0;
  if (start == field.size())
    return false;
  for (size_t i = start; i < field.size(); ++i)
    if (field[i] < '0' || field[i] > '9')
      return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(field.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
    return false;
  value = parsed;
  return true;
}

} // namespace KXLogRecordDetail

std::string KXLogRecord::toJournalLine() const
{
  std::string line = std::to_string(timeMs);
  line += '\t';
  KXLogRecordDetail::appendEscaped(line, processType);
  line += '\t';
  line += std::to_string(loggerIndex);
  line += '\t';
  line += messageOnly ? '1' : '0';
  line += '\t';
  KXLogRecordDetail::appendEscaped(line, text);
  line += '\n';
  return line;
}

bool KXLogRecord::parseJournalLine(const std::string& line, KXLogRecord& record)
{
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;)
  {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos || fields.size() > 5)
      break;
    start = tab + 1;
  }
  if (fields.size() != 5)
    return false;

  long long timeMs = 0;
  long long index = 0;
  if (!KXLogRecordDetail::parseInteger(fields[0], 0, LLONG_MAX, timeMs) ||
      !KXLogRecordDetail::parseInteger(fields[2], INT_MIN, INT_MAX, index) || (fields[3] != "0" && fields[3] != "1") ||
      !KXLogRecordDetail::unescape(fields[1], record.processType) ||
      !KXLogRecordDetail::unescape(fields[4], record.text))
    return false;
  record.timeMs = timeMs;
  record.loggerIndex = static_cast<int>(index);
  record.messageOnly = fields[3] == "1";
  return true;
}

std::string KXLogRecord::formatTime(std::int64_t timeMs)
{
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr)
    return std::to_string(timeMs);
  char buffer[64];
  const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(buffer + length, sizeof buffer - length, ".%03d", static_cast<int>(timeMs % 1000));
  return buffer;
}
