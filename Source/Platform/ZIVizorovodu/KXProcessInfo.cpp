#include "Platform/ZIVizorovodu/KXProcessInfo.h"

#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

bool KXProcessInfo::isProcessOwnerRootUser()
{
  return ::isProcessOwnerRootUser();
}

bool KXProcessInfo::isProcessOwnerInAdminGroup()
{
  return ::isProcessOwnerInAdminGroup();
}

std::string KXProcessInfo::OSVersionString()
{
  utsname names{};
  if (uname(&names) != 0)
    return {};
  std::string release(names.release);
  for (char& c : release)
  {
    if (c < 0x20 || c > 0x7E)
      c = '?';
  }
  return release;
}

std::vector<std::string> KXProcessInfo::arguments()
{
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> result;
  std::string::size_type start = 0;
  while (start < all.size())
  {
    std::string::size_type end = all.find('\0', start);
    if (end == std::string::npos)
      end = all.size();
    result.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return result;
}
