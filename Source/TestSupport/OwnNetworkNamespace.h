#pragma once

// For tests that need network addresses of their own (a server on port 443, a proxy on loopback)
// without touching the host: the test runs again, in a new process (this binary, filtered to the
// test) inside a private network namespace whose loopback interface is up, and that run's result
// becomes the test's. Call it first in the test body:
//   TEST(Port443Tunnel, ThroughTheProxy)
//   {
//     ZELIOTEST_IN_OWN_NETWORK_NAMESPACE();
//     ...
// The test is skipped, with the reason, only where the system refuses a new network namespace
// (no root and no CAP_SYS_ADMIN, or a kernel without them).

#include <gtest/gtest.h>

#include <string>

namespace zeliotest
{

enum class NetworkNamespace
{
  Inside,       // this process is the one in the private namespace: go on
  RanElsewhere, // the test ran in its own namespace, and its result is recorded: return
  Unavailable,  // no namespace could be made: skip
};

NetworkNamespace EnterOwnNetworkNamespace();
// Why the last EnterOwnNetworkNamespace answered Unavailable.
std::string NetworkNamespaceProblem();

} // namespace zeliotest

#define ZELIOTEST_IN_OWN_NETWORK_NAMESPACE()                                                                           \
  do                                                                                                                   \
  {                                                                                                                    \
    switch (::zeliotest::EnterOwnNetworkNamespace())                                                                   \
    {                                                                                                                  \
    case ::zeliotest::NetworkNamespace::Inside:                                                                        \
      break;                                                                                                           \
    case ::zeliotest::NetworkNamespace::RanElsewhere:                                                                  \
      return;                                                                                                          \
    case ::zeliotest::NetworkNamespace::Unavailable:                                                                   \
      GTEST_SKIP() << ::zeliotest::NetworkNamespaceProblem();                                                          \
    }                                                                                                                  \
  } while (false)
