#pragma once

#include <string>

namespace kxhelper
{

// The system tools the installation helpers start. They default to the launchd and package
// installer tools of the platform; the program's start-up (and tests) may point them elsewhere.
struct InstallationTools
{
  std::string launchctlPath = "/bin/launchctl";
  std::string installerPath = "/usr/sbin/installer";
};

void SetInstallationTools(const InstallationTools& tools);
InstallationTools GetInstallationTools();

} // namespace kxhelper
