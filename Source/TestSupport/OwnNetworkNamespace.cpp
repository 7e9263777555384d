#include "TestSupport/OwnNetworkNamespace.h"

#include "TestSupport/ChildTestRun.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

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

NetworkNamespace RunInNewNamespace()
{
  ChildTestRun run(InsideVariable, "network-namespace-reached");

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
  {
    ADD_FAILURE() << run.Name() << ": no pipe for the namespace child (" << std::strerror(errno) << ")";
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
      ::execve(run.Path(), run.Argv(), run.Envp());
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
    ADD_FAILURE() << run.Name() << ": cannot start the namespace child (" << std::strerror(errno) << ")";
    return NetworkNamespace::RanElsewhere;
  }
  ChildFailure failure{0, 0};
  ssize_t got = 0;
  while ((got = ::read(report[0], &failure, sizeof(failure))) < 0 && errno == EINTR)
  {
  }
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof(failure)))
  {
    run.Check(child, "its own network namespace", "the process in its own network namespace");
    return NetworkNamespace::RanElsewhere;
  }
  WaitForChild(child);
  if (failure.stage == 1)
  {
    s_Problem = std::string("cannot make a private network namespace (unshare: ") + std::strerror(failure.error) +
                "); this test needs root or CAP_SYS_ADMIN";
    return NetworkNamespace::Unavailable;
  }
  ADD_FAILURE() << run.Name() << ": cannot run itself in the new namespace (" << std::strerror(failure.error) << ")";
  return NetworkNamespace::RanElsewhere;
}

} // namespace OwnNetworkNamespaceDetail

using namespace OwnNetworkNamespaceDetail;

NetworkNamespace EnterOwnNetworkNamespace()
{
  if (MarkChildReached(InsideVariable))
  {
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
