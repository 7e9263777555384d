#include "Platform/KXInstallation/KXSafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace KXSafeFileDetail
{

std::string Reason(const std::string& path, const char* what)
{
  return path + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes)
{
  size_t written = 0;
  while (written < bytes.size())
  {
    const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (result < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    written += static_cast<size_t>(result);
  }
  return true;
}

// A freshly opened file must be a regular file with no other name.
bool IsSingleRegularFile(int fd, std::string& reason, const std::string& path)
{
  struct stat info
  {
  };
  if (fstat(fd, &info) != 0)
  {
    reason = Reason(path, "fstat");
    return false;
  }
  if (!S_ISREG(info.st_mode))
  {
    reason = path + ": not a regular file";
    return false;
  }
  if (info.st_nlink > 1)
  {
    reason = path + ": has more than one name";
    return false;
  }
  return true;
}

} // namespace KXSafeFileDetail

bool KXSafeFile::isCleanAbsolutePath(const std::string& path)
{
  if (path.size() < 2 || path.front() != '/' || path.size() >= PATH_MAX || path.find('\0') != std::string::npos)
    return false;
  std::string::size_type start = 1;
  while (start <= path.size())
  {
    std::string::size_type end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string component = path.substr(start, end - start);
    if (component.empty() || component == "." || component == "..")
      return false;
    start = end + 1;
  }
  return true;
}

bool KXSafeFile::isPlainFileName(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() < NAME_MAX;
}

bool KXSafeFile::exists(const std::string& path)
{
  struct stat info
  {
  };
  return lstat(path.c_str(), &info) == 0;
}

bool KXSafeFile::isDirectory(const std::string& path)
{
  struct stat info
  {
  };
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool KXSafeFile::writeFile(const std::string& path, const std::string& bytes, mode_t mode, std::string& reason)
{
  if (!isCleanAbsolutePath(path))
  {
    reason = "refused path: " + path;
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0)
  {
    reason = KXSafeFileDetail::Reason(path, "open");
    return false;
  }
  bool ok = KXSafeFileDetail::IsSingleRegularFile(fd, reason, path);
  if (ok && ftruncate(fd, 0) != 0)
  {
    reason = KXSafeFileDetail::Reason(path, "truncate");
    ok = false;
  }
  if (ok && !KXSafeFileDetail::WriteAll(fd, bytes))
  {
    reason = KXSafeFileDetail::Reason(path, "write");
    ok = false;
  }
  if (::close(fd) != 0 && ok)
  {
    reason = KXSafeFileDetail::Reason(path, "close");
    ok = false;
  }
  return ok;
}

bool KXSafeFile::writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool changeOwner,
                                     uid_t owner, std::string& reason)
{
  if (!isCleanAbsolutePath(path))
  {
    reason = "refused path: " + path;
    return false;
  }
  std::string pattern = path + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
  {
    reason = KXSafeFileDetail::Reason(path, "create");
    return false;
  }
  const std::string temporaryPath(temporary.data());
  bool ok = KXSafeFileDetail::WriteAll(fd, bytes);
  if (!ok)
    reason = KXSafeFileDetail::Reason(temporaryPath, "write");
  if (ok && fchmod(fd, mode) != 0)
  {
    reason = KXSafeFileDetail::Reason(temporaryPath, "chmod");
    ok = false;
  }
  if (ok && changeOwner && fchown(fd, owner, static_cast<gid_t>(-1)) != 0)
  {
    reason = KXSafeFileDetail::Reason(temporaryPath, "chown");
    ok = false;
  }
  if (ok && fsync(fd) != 0)
  {
    reason = KXSafeFileDetail::Reason(temporaryPath, "fsync");
    ok = false;
  }
  if (::close(fd) != 0 && ok)
  {
    reason = KXSafeFileDetail::Reason(temporaryPath, "close");
    ok = false;
  }
  // rename replaces a link at the path itself; it never writes through it.
  if (ok && ::rename(temporaryPath.c_str(), path.c_str()) != 0)
  {
    reason = KXSafeFileDetail::Reason(path, "rename");
    ok = false;
  }
  if (!ok)
    ::unlink(temporaryPath.c_str());
  return ok;
}

bool KXSafeFile::setOwnerAndMode(const std::string& path, uid_t owner, gid_t group, mode_t mode, std::string& reason)
{
  if (!isCleanAbsolutePath(path))
  {
    reason = "refused path: " + path;
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
  {
    reason = KXSafeFileDetail::Reason(path, "open");
    return false;
  }
  bool ok = true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
  {
    reason = KXSafeFileDetail::Reason(path, "lock");
    ok = false;
  }
  if (ok)
    ok = KXSafeFileDetail::IsSingleRegularFile(fd, reason, path);
  if (ok && fchown(fd, owner, group) != 0)
  {
    reason = KXSafeFileDetail::Reason(path, "chown");
    ok = false;
  }
  if (ok && fchmod(fd, mode) != 0)
  {
    reason = KXSafeFileDetail::Reason(path, "chmod");
    ok = false;
  }
  ::close(fd);
  return ok;
}
