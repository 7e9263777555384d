#include "Platform/ZIVizorovodu/KXBundle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace KXBundleDetail
{

bool StaysInside(const std::string& name)
{
  if (name.empty() || name.front() == '/')
    return false;
  std::string::size_type start = 0;
  while (start <= name.size())
  {
    std::string::size_type end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2)
      return false;
    start = end + 1;
  }
  return true;
}

} // namespace KXBundleDetail

KXBundle::KXBundle(std::string bundlePath)
  : m_BundlePath(std::move(bundlePath))
{
  while (m_BundlePath.size() > 1 && m_BundlePath.back() == '/')
    m_BundlePath.pop_back();
}

KXBundle KXBundle::appBundle()
{
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0)
    return KXBundle(std::string());
  std::string path(buffer.data(), static_cast<size_t>(length));
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos)
    return KXBundle(std::string());
  return KXBundle(slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string KXBundle::pathForAuxiliaryExecutable(const std::string& name) const
{
  if (m_BundlePath.empty() || !KXBundleDetail::StaysInside(name))
    return {};
  const std::string path = (m_BundlePath == "/" ? std::string() : m_BundlePath) + "/" + name;
  struct stat info
  {
  };
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return {};
  return path;
}
