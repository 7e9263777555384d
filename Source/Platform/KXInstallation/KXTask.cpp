#include "Platform/KXInstallation/KXTask.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace KXTaskDetail
{

bool WaitFor(pid_t child, int& status)
{
  for (;;)
  {
    if (waitpid(child, &status, 0) == child)
      return true;
    if (errno != EINTR)
      return false;
  }
}

} // namespace KXTaskDetail

bool KXTask::launch(const std::string& toolPath, const std::vector<std::string>& arguments, bool wait,
                    std::string& reason, int* exitStatus)
{
  if (toolPath.empty() || toolPath.front() != '/' || toolPath.find('\0') != std::string::npos)
  {
    reason = "tool path is not absolute: " + toolPath;
    return false;
  }
  for (const std::string& argument : arguments)
  {
    if (argument.find('\0') != std::string::npos)
    {
      reason = "an argument holds a zero byte";
      return false;
    }
  }
  struct stat info
  {
  };
  if (stat(toolPath.c_str(), &info) != 0)
  {
    reason = toolPath + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode) || access(toolPath.c_str(), X_OK) != 0)
  {
    reason = toolPath + ": not an executable file";
    return false;
  }

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(toolPath.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int result = posix_spawn(&child, toolPath.c_str(), nullptr, nullptr, argv.data(), environ);
  if (result != 0)
  {
    reason = toolPath + ": " + std::strerror(result);
    return false;
  }

  if (!wait)
  {
    std::thread([child] {
      int status = 0;
      KXTaskDetail::WaitFor(child, status);
    }).detach();
    return true;
  }

  int status = 0;
  if (!KXTaskDetail::WaitFor(child, status))
  {
    reason = std::string("waiting for ") + toolPath + " failed: " + std::strerror(errno);
    return false;
  }
  if (exitStatus != nullptr)
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}
