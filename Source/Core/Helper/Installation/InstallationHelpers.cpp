#include "Core/Helper/Installation/InstallationHelpers.h"

#include "Core/Helper/Installation/HelperStringArguments.h"
#include "Core/Helper/Installation/InstallationTools.h"
#include "Core/Helper/Installation/LaunchDaemon.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXInstallation/KXSafeFile.h"
#include "Platform/KXInstallation/KXTask.h"

#include <vector>

namespace kxhelper
{

namespace InstallationHelpersDetail
{

void Launch(const std::string& tool, const std::vector<std::string>& arguments, bool wait)
{
  std::string reason;
  if (!KXTask::launch(tool, arguments, wait, reason))
    LogF(300, L"Installation: starting %1% failed: %2%", kxstd::Utf8ToWString(tool), kxstd::Utf8ToWString(reason));
}

bool StrictUtf8(const std::wstring& text, std::string& utf8)
{
  try
  {
    utf8 = kxstd::WStringToUtf8Strict(text);
    return true;
  }
  catch (const std::exception&)
  {
    return false;
  }
}

} // namespace InstallationHelpersDetail

void UnloadGUILaunchAgent()
{
  InstallationHelpersDetail::Launch(GetInstallationTools().launchctlPath,
                                    {"unload", "-S", "Aqua", HelperStringArguments().launchPListPathGUI()}, false);
}

void UnloadDesktopLaunchAgent(bool wait)
{
  InstallationHelpersDetail::Launch(GetInstallationTools().launchctlPath,
                                    {"unload", "-S", "Aqua", HelperStringArguments().launchPListPathDesktop()}, wait);
}

void UnloadServiceLaunchDaemon()
{
  InstallationHelpersDetail::Launch(GetInstallationTools().launchctlPath,
                                    {"unload", HelperStringArguments().launchPListPathService()}, false);
}

void InstallPackage(const std::wstring& packagePath)
{
  if (!IsProcessOwnerRootUser() || packagePath.empty())
    return;
  std::string path;
  if (!InstallationHelpersDetail::StrictUtf8(packagePath, path))
  {
    Log(L"InstallPackage: the package path is not valid Unicode", 300);
    return;
  }
  InstallationHelpersDetail::Launch(GetInstallationTools().installerPath, {"-pkg", path, "-target", "/"}, false);
}

void WriteRootOwnedFile(const std::wstring& contents, const std::wstring& path)
{
  if (!IsProcessOwnerRootUser() || contents.empty() || path.empty())
    return;
  std::string utf8Path;
  std::string utf8Contents;
  if (!InstallationHelpersDetail::StrictUtf8(path, utf8Path) ||
      !InstallationHelpersDetail::StrictUtf8(contents, utf8Contents))
  {
    Log(L"WriteRootOwnedFile: the path or the contents are not valid Unicode", 300);
    return;
  }
  std::string reason;
  if (!KXSafeFile::writeFileAtomically(utf8Path, utf8Contents, 0644, true, 0, reason))
    LogF(300, L"WriteRootOwnedFile: %1%", kxstd::Utf8ToWString(reason));
}

bool WriteLaunchDaemonPropertyLists(bool disabled, bool isHost, const std::string& folder)
{
  const std::shared_ptr<HelperStringArguments> stringArguments = HelperStringArguments::stringArguments();
  return LaunchDaemon::mainBundle().writeLaunchDaemonPropertyLists(disabled, isHost, *stringArguments, folder);
}

} // namespace kxhelper
