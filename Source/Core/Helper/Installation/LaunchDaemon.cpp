#include "Core/Helper/Installation/LaunchDaemon.h"

#include "Core/Helper/Installation/HelperStringArguments.h"
#include "Core/Helper/Logging/KXLogging.h"
#include "Platform/KXInstallation/KXSafeFile.h"

#include <utility>
#include <vector>

namespace LaunchDaemonDetail
{

// "-%@" filled with a user-default name: the form the argument domain reads back.
std::string Option(const char* name)
{
  return std::string("-") + name;
}

std::string Folder(const std::string& path)
{
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos)
    return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FileName(const std::string& path)
{
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* Module(bool isHost)
{
  return isHost ? "Host" : "Full";
}

} // namespace LaunchDaemonDetail

LaunchDaemon::LaunchDaemon(KXBundle bundle)
  : m_Bundle(std::move(bundle))
{
}

LaunchDaemon LaunchDaemon::mainBundle()
{
  return LaunchDaemon(KXBundle::appBundle());
}

KXPropertyList LaunchDaemon::commonLaunchdPropertyList(bool disabled) const
{
  KXPropertyList list;
  list.setBool("KeepAlive", true);
  list.setBool("RunAtLoad", true);
  list.setBool("Disabled", disabled);
  return list;
}

std::optional<KXPropertyList> LaunchDaemon::guiLaunchdPropertyList(bool disabled, bool isHost,
                                                                   const HelperStringArguments& stringArguments) const
{
  const std::string path = m_Bundle.pathForAuxiliaryExecutable(isHost ? stringArguments.executableNameGUIHost()
                                                                      : stringArguments.executableNameGUI());
  if (path.empty())
  {
    KXLogging::sharedInstance().logErrorWithFormat(
        "%1%: mainAppPath not found", "-[NSBundle(LaunchDaemon) guiLaunchdPropertyList:isHost:stringArguments:]");
    return std::nullopt;
  }
  KXPropertyList list = commonLaunchdPropertyList(disabled);
  list.setString("Label", stringArguments.launchPListLabelGUI());
  list.setStringArray("LimitLoadToSessionType", {"Aqua"});
  list.setStringArray("ProgramArguments", {path, LaunchDaemonDetail::Option("RunAsAgent"), "YES"});
  list.setString("WorkingDirectory", LaunchDaemonDetail::Folder(path));
  return list;
}

std::optional<KXPropertyList>
LaunchDaemon::desktopLaunchdPropertyList(bool disabled, bool isHost, const HelperStringArguments& stringArguments) const
{
  const std::string path = m_Bundle.pathForAuxiliaryExecutable(stringArguments.executablePathDesktop());
  if (path.empty())
  {
    KXLogging::sharedInstance().logErrorWithFormat(
        "%1%: desktopPath not found", "-[NSBundle(LaunchDaemon) desktopLaunchdPropertyList:isHost:stringArguments:]");
    return std::nullopt;
  }
  KXPropertyList list = commonLaunchdPropertyList(disabled);
  list.setString("Label", stringArguments.launchPListLabelDesktop());
  list.setStringArray("LimitLoadToSessionType", {"LoginWindow", "Aqua"});
  list.setStringArray("ProgramArguments", {path, LaunchDaemonDetail::Option("RunAsAgent"), "YES",
                                           LaunchDaemonDetail::Option("Module"), LaunchDaemonDetail::Module(isHost)});
  list.setString("WorkingDirectory", LaunchDaemonDetail::Folder(path));
  list.setString("ProcessType", "Interactive");
  return list;
}

std::optional<KXPropertyList>
LaunchDaemon::daemonLaunchdPropertyList(bool disabled, bool isHost, const HelperStringArguments& stringArguments) const
{
  const std::string path = m_Bundle.pathForAuxiliaryExecutable(stringArguments.executableNameService());
  if (path.empty())
  {
    KXLogging::sharedInstance().logErrorWithFormat(
        "%1%: daemonPath not found", "-[NSBundle(LaunchDaemon) daemonLaunchdPropertyList:isHost:stringArguments:]");
    return std::nullopt;
  }
  KXPropertyList list = commonLaunchdPropertyList(disabled);
  list.setString("Label", stringArguments.launchPListLabelService());
  list.setStringArray("ProgramArguments",
                      {path, LaunchDaemonDetail::Option("Module"), LaunchDaemonDetail::Module(isHost)});
  list.setString("WorkingDirectory", LaunchDaemonDetail::Folder(path));
  return list;
}

bool LaunchDaemon::setLaunchPlistRightsForFile(const std::string& path)
{
  if (!KXSafeFile::exists(path))
    return false;
  std::string reason;
  if (!KXSafeFile::setOwnerAndMode(path, 0, 0, 0755, reason))
  {
    KXLogging::sharedInstance().logErrorWithFormat("LaunchDaemon: setting the rights of %1% failed: %2%", path, reason);
    return false;
  }
  return true;
}

bool LaunchDaemon::writeLaunchDaemonPropertyLists(bool disabled, bool isHost,
                                                  const HelperStringArguments& stringArguments,
                                                  const std::string& folder) const
{
  if (!KXSafeFile::isCleanAbsolutePath(folder) || !KXSafeFile::isDirectory(folder))
  {
    KXLogging::sharedInstance().logErrorWithFormat("LaunchDaemon: no folder to write the property lists into: %1%",
                                                   folder);
    return false;
  }
  const std::pair<std::optional<KXPropertyList>, std::string> jobs[] = {
      {daemonLaunchdPropertyList(disabled, isHost, stringArguments), stringArguments.launchPListPathService()},
      {desktopLaunchdPropertyList(disabled, isHost, stringArguments), stringArguments.launchPListPathDesktop()},
      {guiLaunchdPropertyList(disabled, isHost, stringArguments), stringArguments.launchPListPathGUI()},
  };
  bool allWritten = true;
  for (const auto& job : jobs)
  {
    const std::string name = LaunchDaemonDetail::FileName(job.second);
    if (!KXSafeFile::isPlainFileName(name))
    {
      KXLogging::sharedInstance().logErrorWithFormat("LaunchDaemon: refused property-list path %1%", job.second);
      allWritten = false;
      continue;
    }
    const std::string path = folder + "/" + name;
    if (!job.first)
    {
      allWritten = false;
    }
    else
    {
      std::string reason;
      if (!job.first->writeToFile(path, reason))
      {
        KXLogging::sharedInstance().logErrorWithFormat("LaunchDaemon: writing %1% failed: %2%", path, reason);
        allWritten = false;
      }
    }
    // The rights step runs for the path even when its list was not written.
    if (!setLaunchPlistRightsForFile(path) && job.first)
      allWritten = false;
  }
  return allWritten;
}
