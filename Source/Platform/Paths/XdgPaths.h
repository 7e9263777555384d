#pragma once

#include <string>

// Where the macOS folders of the program live on Linux:
//   ~/Library/Logs                 -> StateHome()
//   ~/Library/Preferences          -> ConfigHome()
//   ~/Library/Application Support  -> DataHome()
//   ~/Library/Caches               -> CacheHome()
//   /Library/Application Support   -> MachineDataDir()
// Each honours its XDG variable (ZELIO_MACHINE_DIR for the machine-wide one) when it holds an
// absolute path other than "/"; else it lies under the home folder: $HOME when that is absolute,
// else the process owner's entry in the user database. Every part of the program that needs one
// of these folders asks here, so that they all share one root. All return a path without a
// trailing slash, or an empty text when no home folder can be found.
namespace xdgpaths
{

std::string HomeDir();
std::string StateHome();
std::string ConfigHome();
std::string DataHome();
std::string CacheHome();
std::string MachineDataDir();

} // namespace xdgpaths
