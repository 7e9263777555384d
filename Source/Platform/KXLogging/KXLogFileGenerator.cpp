#include "Platform/KXLogging/KXLogFileGenerator.h"

#include "Platform/KXLogging/KXLogJournal.h"
#include "Platform/KXLogging/KXLogRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace KXLogFileGeneratorDetail
{

// Writes through a buffer into a file descriptor; remembers the first failure.
class Writer
{
public:
  explicit Writer(int fd)
    : m_Fd(fd)
  {
  }
  void add(const std::string& text)
  {
    m_Buffer += text;
    if (m_Buffer.size() >= 64 * 1024)
      flush();
  }
  bool flush()
  {
    size_t written = 0;
    while (m_Ok && written < m_Buffer.size())
    {
      const ssize_t n = write(m_Fd, m_Buffer.data() + written, m_Buffer.size() - written);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        m_Ok = false;
      else
        written += static_cast<size_t>(n);
    }
    m_Buffer.clear();
    return m_Ok;
  }

private:
  int m_Fd;
  std::string m_Buffer;
  bool m_Ok = true;
};

} // namespace KXLogFileGeneratorDetail

KXLogFileGenerator::KXLogFileGenerator(LogLevelValueFunction logLevelValue, std::string loggingFacility,
                                       std::string incomingConnectionLoggingFacility,
                                       std::string outgoingConnectionLoggingFacility)
  : m_LogLevelValue(std::move(logLevelValue))
  , m_LoggingFacility(std::move(loggingFacility))
  , m_IncomingConnectionLoggingFacility(std::move(incomingConnectionLoggingFacility))
  , m_OutgoingConnectionLoggingFacility(std::move(outgoingConnectionLoggingFacility))
{
}

bool KXLogFileGenerator::generateLogFileAtURL(const std::string& path) const
{
  return generate(path, m_LoggingFacility);
}

bool KXLogFileGenerator::generateIncomingConnectionLogFileAtURL(const std::string& path) const
{
  return generate(path, m_IncomingConnectionLoggingFacility);
}

bool KXLogFileGenerator::generateOutgoingConnectionLogFileAtURL(const std::string& path) const
{
  return generate(path, m_OutgoingConnectionLoggingFacility);
}

bool KXLogFileGenerator::generateDataTransceiverLogFileAtURL(const std::string& path, const std::string& facility) const
{
  return generate(path, facility);
}

bool KXLogFileGenerator::generate(const std::string& path, const std::string& facility) const
{
  namespace fs = std::filesystem;
  if (path.empty() || path.back() == '/')
    return false;
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path())
  {
    fs::create_directories(target.parent_path(), ec);
    if (ec)
      return false;
  }

  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  temporary.assign(name.data());

  KXLogFileGeneratorDetail::Writer writer(fd);
  const auto journal = KXLogJournal::forFacility(facility);
  bool ok = journal->readRecords([&](const KXLogRecord& record) {
    std::string line;
    if (!record.messageOnly)
    {
      line = KXLogRecord::formatTime(record.timeMs);
      line += ' ';
      if (!record.processType.empty())
      {
        line += record.processType;
        line += ' ';
      }
      if (m_LogLevelValue)
        line += m_LogLevelValue(record.loggerIndex);
      line += ' ';
    }
    line += record.text;
    line += '\n';
    writer.add(line);
  });
  // A journal folder that cannot be found (no home) gives an empty file.
  if (!ok && journal->path().empty())
    ok = true;
  ok = writer.flush() && ok;
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  unlink(temporary.c_str());
  return false;
}
