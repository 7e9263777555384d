#pragma once

#include <string>
#include <vector>

// Starts a tool as a child process from an argument vector: no shell, no search path, the
// arguments reach the tool byte for byte.
class KXTask
{
public:
  // toolPath must be an absolute path to an executable regular file, and no text may hold a
  // zero byte; otherwise nothing starts and reason says why. With wait, returns after the tool
  // ended and gives its exit status (-1 when a signal ended it); without, returns at once and a
  // background thread collects the child when it ends, so no zombie stays behind.
  static bool launch(const std::string& toolPath, const std::vector<std::string>& arguments, bool wait,
                     std::string& reason, int* exitStatus = nullptr);
};
