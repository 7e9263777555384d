#pragma once

#include "Platform/KXPropertyList/KXPropertyList.h"
#include "Platform/ZIVizorovodu/KXBundle.h"

#include <optional>
#include <string>

class HelperStringArguments;

// The launchd property lists of the program's jobs (GUI agent, desktop agent, daemon), built
// over the bundle that holds their executables. Labels, paths and executable names come from
// the helper string arguments.
class LaunchDaemon
{
public:
  explicit LaunchDaemon(KXBundle bundle);
  // Over the running program's bundle.
  static LaunchDaemon mainBundle();

  // "KeepAlive" and "RunAtLoad" YES, "Disabled" the flag.
  KXPropertyList commonLaunchdPropertyList(bool disabled) const;
  // Each is none (and logged) when its executable is not in the bundle.
  std::optional<KXPropertyList> guiLaunchdPropertyList(bool disabled, bool isHost,
                                                       const HelperStringArguments& stringArguments) const;
  std::optional<KXPropertyList> desktopLaunchdPropertyList(bool disabled, bool isHost,
                                                           const HelperStringArguments& stringArguments) const;
  std::optional<KXPropertyList> daemonLaunchdPropertyList(bool disabled, bool isHost,
                                                          const HelperStringArguments& stringArguments) const;

  // Writes the daemon, desktop-agent and GUI-agent lists into the folder, each under the file
  // name of its launchd path (launchPListPathService, ...Desktop, ...GUI), and gives each file
  // owner root, group 0 and mode 0755. The folder must be an existing folder given by a clean
  // absolute path, and each file name a plain name. True only when all three were written and
  // given their rights.
  bool writeLaunchDaemonPropertyLists(bool disabled, bool isHost, const HelperStringArguments& stringArguments,
                                      const std::string& folder) const;

  // Locks the file (without waiting) and gives it owner root, group 0 and mode 0755; does
  // nothing when it cannot be opened or locked. False when anything failed.
  static bool setLaunchPlistRightsForFile(const std::string& path);

private:
  KXBundle m_Bundle;
};
