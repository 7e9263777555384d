#include "TestSupport/OwnNetworkNamespace.h"

#include "TestSupport/EnvironmentGuard.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

extern char** environ;

namespace zeliotest
{

namespace OwnNetworkNamespaceDetail
{

// Set for the child: the file it writes once it has reached the test (a filter that matched
// nothing exits with 0 too).
const char* const InsideVariable = "ZELIOTEST_NETWORK_NAMESPACE_REACHED";

std::string s_Problem;

// What the child reports through the pipe when it cannot go on; nothing when the exec worked.
struct ChildFailure
{
  int stage; // 1 unshare, 2 exec
  int error;
};

bool BringLoopbackUp()
{
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return up;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& texts)
{
  std::vector<char*> pointers;
  for (auto& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string DescribeChildStatus(int status)
{
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

NetworkNamespace RunInNewNamespace()
{
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string reached = GetEnvironment("ZELIO_TEST_ROOT").value_or(".") + "/network-namespace-reached";
  std::remove(reached.c_str());

  std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + name, "--gtest_brief=1"};
  if (GTEST_FLAG_GET(also_run_disabled_tests))
    arguments.push_back("--gtest_also_run_disabled_tests");
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  environment.push_back(std::string(InsideVariable) + "=" + reached);
  std::vector<char*> argv = ArgumentPointers(arguments);
  std::vector<char*> envp = ArgumentPointers(environment);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
  {
    ADD_FAILURE() << name << ": no pipe for the namespace child (" << std::strerror(errno) << ")";
    return NetworkNamespace::RanElsewhere;
  }
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0)
  {
    // Only async-signal-safe calls between fork and exec: the parent may have threads.
    ChildFailure failure{1, 0};
    if (::unshare(CLONE_NEWNET) == 0)
    {
      ::execve(argv[0], argv.data(), envp.data());
      failure.stage = 2;
    }
    failure.error = errno;
    if (::write(report[1], &failure, sizeof(failure)) < 0)
      ::_exit(126);
    ::_exit(127);
  }
  ::close(report[1]);
  if (child < 0)
  {
    ::close(report[0]);
    ADD_FAILURE() << name << ": cannot start the namespace child (" << std::strerror(errno) << ")";
    return NetworkNamespace::RanElsewhere;
  }
  ChildFailure failure{0, 0};
  ssize_t got = 0;
  while ((got = ::read(report[0], &failure, sizeof(failure))) < 0 && errno == EINTR)
  {
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  if (got == static_cast<ssize_t>(sizeof(failure)) && failure.stage == 1)
  {
    s_Problem = std::string("cannot make a private network namespace (unshare: ") + std::strerror(failure.error) +
                "); this test needs root or CAP_SYS_ADMIN";
    return NetworkNamespace::Unavailable;
  }
  if (got == static_cast<ssize_t>(sizeof(failure)))
    ADD_FAILURE() << name << ": cannot run itself in the new namespace (" << std::strerror(failure.error) << ")";
  else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    ADD_FAILURE() << name << " failed in its own network namespace (" << DescribeChildStatus(status)
                  << "); its output is above";
  else if (!std::ifstream(reached))
    ADD_FAILURE() << name << ": the process in its own network namespace did not reach the test";
  return NetworkNamespace::RanElsewhere;
}

} // namespace OwnNetworkNamespaceDetail

using namespace OwnNetworkNamespaceDetail;

NetworkNamespace EnterOwnNetworkNamespace()
{
  if (const auto reached = GetEnvironment(InsideVariable))
  {
    std::ofstream(*reached) << "reached\n";
    unsetenv(InsideVariable);
    if (!BringLoopbackUp())
      ADD_FAILURE() << "cannot bring the loopback interface up in the new namespace (" << std::strerror(errno) << ")";
    return NetworkNamespace::Inside;
  }
  return RunInNewNamespace();
}

std::string NetworkNamespaceProblem()
{
  return s_Problem;
}

} // namespace zeliotest
