#pragma once

// The current test run again in a child process (this binary, filtered to the test), as tests in
// a process or a network namespace of their own need it. The child writes a file once it has
// reached the test, so that a filter that matched nothing (and exits with 0) cannot pass for a
// passed test.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zeliotest
{

class ChildTestRun
{
public:
  // reachedVariable names, in the child's environment, the file reachedFile in the test root.
  ChildTestRun(const char* reachedVariable, const char* reachedFile);
  ChildTestRun(const ChildTestRun&) = delete;
  ChildTestRun& operator=(const ChildTestRun&) = delete;

  // "Suite.Test".
  const std::string& Name() const { return m_Name; }
  // For execve and posix_spawn: they point into this object.
  char* Path() { return m_Argv[0]; }
  char* const* Argv() { return m_Argv.data(); }
  char* const* Envp() { return m_Envp.data(); }

  // Waits for the child and records the test's failure unless it exited with 0 after reaching
  // the test: "<name> failed in <failedIn> (...)" or "<name>: <child> did not reach the test".
  void Check(pid_t child, const char* failedIn, const char* childName) const;

private:
  std::string m_Name;
  std::string m_Reached;
  std::vector<std::string> m_Arguments;
  std::vector<std::string> m_Environment;
  std::vector<char*> m_Argv;
  std::vector<char*> m_Envp;
};

// Waits for the child, through interruptions; its status.
int WaitForChild(pid_t child);

// In such a child: writes the file the variable names and clears the variable; false elsewhere.
bool MarkChildReached(const char* reachedVariable);

} // namespace zeliotest
