#pragma once

#include <string>

namespace kxhelper
{

// Each starts launchctl (InstallationTools) to unload a job's property list. Only the desktop
// agent's unload can wait for launchctl to end.
void UnloadGUILaunchAgent();
void UnloadDesktopLaunchAgent(bool wait);
void UnloadServiceLaunchDaemon();

// Root processes only, and only for a non-empty path: starts the package installer with
// -pkg <path as UTF-8> -target / and does not wait.
void InstallPackage(const std::wstring& packagePath);

// Root processes only, and only for non-empty arguments: writes the contents as UTF-8 to the
// path atomically, owned by root (the group stays). The path must be a clean absolute path; a
// link at the path is replaced, never written through.
void WriteRootOwnedFile(const std::wstring& contents, const std::wstring& path);

// Writes the launchd property lists of the program's jobs into the folder, from the running
// program's bundle and new helper string arguments. False when a list was not written.
bool WriteLaunchDaemonPropertyLists(bool disabled, bool isHost, const std::string& folder);

} // namespace kxhelper
