#include "Core/Helper/Installation/InstallationTools.h"

#include <mutex>

namespace kxhelper
{

namespace InstallationToolsDetail
{

std::mutex& Mutex()
{
  static std::mutex mutex;
  return mutex;
}

InstallationTools& Current()
{
  static InstallationTools tools;
  return tools;
}

} // namespace InstallationToolsDetail

void SetInstallationTools(const InstallationTools& tools)
{
  std::lock_guard<std::mutex> lock(InstallationToolsDetail::Mutex());
  InstallationToolsDetail::Current() = tools;
}

InstallationTools GetInstallationTools()
{
  std::lock_guard<std::mutex> lock(InstallationToolsDetail::Mutex());
  return InstallationToolsDetail::Current();
}

} // namespace kxhelper
