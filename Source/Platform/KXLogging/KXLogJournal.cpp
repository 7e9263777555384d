#include "Platform/KXLogging/KXLogJournal.h"

#include "Platform/KXLogging/KXLogRecord.h"
#include "Platform/Paths/XdgPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace KXLogJournalDetail
{

// Holds an flock for the scope.
class FileLock
{
public:
  FileLock(int fd, int operation)
    : m_Fd(fd)
  {
    while (flock(m_Fd, operation) != 0)
    {
      if (errno != EINTR)
      {
        m_Fd = -1;
        return;
      }
    }
  }
  ~FileLock()
  {
    if (m_Fd >= 0)
      flock(m_Fd, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return m_Fd >= 0; }

private:
  int m_Fd;
};

bool samePathAndFile(const std::string& path, int fd, struct stat& fdStat)
{
  struct stat pathStat
  {
  };
  if (fstat(fd, &fdStat) != 0 || stat(path.c_str(), &pathStat) != 0)
    return false;
  return fdStat.st_dev == pathStat.st_dev && fdStat.st_ino == pathStat.st_ino;
}

bool writeAll(int fd, const std::string& data)
{
  size_t written = 0;
  while (written < data.size())
  {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
void truncateUtf8(std::string& text, size_t max)
{
  if (text.size() <= max)
    return;
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  text.resize(cut);
}

void readFile(const std::string& path, const std::function<void(const KXLogRecord&)>& visit)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return;
  std::string line;
  KXLogRecord record;
  while (std::getline(in, line))
  {
    // A last line without its newline is a record still being written or torn by a crash.
    if (in.eof())
      break;
    if (KXLogRecord::parseJournalLine(line, record))
      visit(record);
  }
}

} // namespace KXLogJournalDetail

KXLogJournal::KXLogJournal(std::string directory, const std::string& facility, std::uint64_t sizeCap)
  : m_Directory(std::move(directory))
  , m_SizeCap(sizeCap)
{
  if (!m_Directory.empty())
    m_Path = m_Directory + "/" + fileNameForFacility(facility);
}

KXLogJournal::~KXLogJournal()
{
  closeLocked();
}

std::shared_ptr<KXLogJournal> KXLogJournal::forFacility(const std::string& facility)
{
  // Never destroyed: threads may still log while static objects are torn down at exit.
  static auto* mutex = new std::mutex;
  static auto* journals = new std::map<std::string, std::shared_ptr<KXLogJournal>>;
  std::lock_guard<std::mutex> lock(*mutex);
  auto& journal = (*journals)[facility];
  if (!journal)
    journal = std::make_shared<KXLogJournal>(defaultDirectory(), facility);
  return journal;
}

std::string KXLogJournal::defaultDirectory()
{
  const std::string state = xdgpaths::StateHome();
  return state.empty() ? std::string() : state + "/KXLogging";
}

std::string KXLogJournal::fileNameForFacility(const std::string& facility)
{
  std::string name;
  for (char c : facility)
  {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    name += plain ? c : '_';
  }
  // No hidden files and no "." or "..".
  if (name.empty() || name[0] == '.')
    name.insert(0, "_");
  return name + ".journal";
}

bool KXLogJournal::openLocked()
{
  if (m_Fd >= 0)
    return true;
  if (m_Path.empty())
    return false;
  m_Fd = open(m_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (m_Fd < 0 && errno == ENOENT)
  {
    std::error_code ignored;
    std::filesystem::create_directories(m_Directory, ignored);
    chmod(m_Directory.c_str(), 0700);
    m_Fd = open(m_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  }
  return m_Fd >= 0;
}

void KXLogJournal::closeLocked()
{
  if (m_Fd >= 0)
    close(m_Fd);
  m_Fd = -1;
}

bool KXLogJournal::append(const KXLogRecord& record)
{
  KXLogRecord stored = record;
  KXLogJournalDetail::truncateUtf8(stored.text, MaximumTextSize);
  const std::string line = stored.toJournalLine();

  std::lock_guard<std::mutex> lock(m_Mutex);
  // A few rounds: another process may rotate the file between our open and our lock.
  for (int attempt = 0; attempt < 4; ++attempt)
  {
    if (!openLocked())
      return false;
    struct stat fdStat
    {
    };
    {
      KXLogJournalDetail::FileLock fileLock(m_Fd, LOCK_EX);
      if (!fileLock.locked())
        return false;
      if (KXLogJournalDetail::samePathAndFile(m_Path, m_Fd, fdStat))
      {
        const auto size = static_cast<std::uint64_t>(fdStat.st_size);
        if (size == 0 || size + line.size() <= m_SizeCap)
          return KXLogJournalDetail::writeAll(m_Fd, line);
        // Rotate while holding the lock, so no other writer appends to the file being renamed.
        if (std::rename(m_Path.c_str(), backupPath().c_str()) != 0)
          return false;
      }
    }
    closeLocked();
  }
  return false;
}

bool KXLogJournal::readRecords(const std::function<void(const KXLogRecord&)>& visit) const
{
  if (m_Path.empty())
    return false;
  for (int attempt = 0; attempt < 4; ++attempt)
  {
    const int fd = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
      if (errno != ENOENT)
        return false;
      // No current file (nothing logged since the last rotation, or never): the backup alone.
      KXLogJournalDetail::readFile(backupPath(), visit);
      return true;
    }
    bool done = false;
    {
      // A shared lock keeps writers from rotating while the backup and the current file are read.
      KXLogJournalDetail::FileLock fileLock(fd, LOCK_SH);
      struct stat fdStat
      {
      };
      if (fileLock.locked() && KXLogJournalDetail::samePathAndFile(m_Path, fd, fdStat))
      {
        KXLogJournalDetail::readFile(backupPath(), visit);
        KXLogJournalDetail::readFile(m_Path, visit);
        done = true;
      }
    }
    close(fd);
    if (done)
      return true;
  }
  return false;
}
