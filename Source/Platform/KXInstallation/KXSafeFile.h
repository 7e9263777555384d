#pragma once

#include <sys/types.h>

#include <string>

// File writes for code that may run as root: every path is checked, and no write follows a
// symbolic link or writes through a second hard link, so a path planted by another user cannot
// redirect it.
class KXSafeFile
{
public:
  // An absolute path without "." or ".." components, empty components or zero bytes.
  static bool isCleanAbsolutePath(const std::string& path);
  // A name of one component: not empty, no "/", not "." or "..", no zero byte.
  static bool isPlainFileName(const std::string& name);
  // Whether anything (a link included) exists at the path.
  static bool exists(const std::string& path);
  // Whether the path names an existing folder (a symbolic link to one does not count).
  static bool isDirectory(const std::string& path);

  // Writes the bytes to the file in place (created with the mode when new).
  static bool writeFile(const std::string& path, const std::string& bytes, mode_t mode, std::string& reason);
  // Writes the bytes to a new file beside the path and renames it over the path. With
  // changeOwner, the new file's owner becomes owner (the group stays) before the rename.
  static bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool changeOwner,
                                  uid_t owner, std::string& reason);
  // Opens the existing file without blocking, takes an exclusive lock, then sets owner, group
  // and mode. False with a reason when the file cannot be opened or locked or a change fails.
  static bool setOwnerAndMode(const std::string& path, uid_t owner, gid_t group, mode_t mode, std::string& reason);
};
