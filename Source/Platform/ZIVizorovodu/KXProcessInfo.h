#pragma once

#include <string>
#include <vector>

// The process-information queries of the foundation framework.
class KXProcessInfo
{
public:
  static bool isProcessOwnerRootUser();
  static bool isProcessOwnerInAdminGroup();
  // The operating system's version as ASCII text: the kernel release (uname), with any byte
  // outside printable ASCII replaced by "?". Empty when uname fails.
  static std::string OSVersionString();
  // The arguments the process was started with, the program first (from /proc/self/cmdline).
  static std::vector<std::string> arguments();
};
