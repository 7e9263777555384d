#include "TestSupport/OwnProcess.h"

#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/TestFolders.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace zeliotest
{

namespace
{

// Set for the child: the file it writes when it has reached the test, so that a filter that
// matched nothing (and exits with 0) cannot pass for a passed test.
const char* const ReachedVariable = "ZELIOTEST_OWN_PROCESS_REACHED";

std::string DescribeStatus(int status)
{
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
  std::vector<char*> pointers;
  for (auto& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs the current test in a new process; reports its failure as the test's own.
void RunElsewhere()
{
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string reached = GetEnvironment("ZELIO_TEST_ROOT").value_or(".") + "/own-process-reached";
  std::remove(reached.c_str());

  std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + name, "--gtest_brief=1"};
  if (GTEST_FLAG_GET(also_run_disabled_tests))
    arguments.push_back("--gtest_also_run_disabled_tests");
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  environment.push_back(std::string(ReachedVariable) + "=" + reached);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  std::cout.flush();
  std::fflush(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (spawned != 0)
  {
    ADD_FAILURE() << name << ": cannot start a process of its own (error " << spawned << ")";
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    ADD_FAILURE() << name << " failed in a process of its own (" << DescribeStatus(status) << "); its output is above";
  else if (!std::ifstream(reached))
    ADD_FAILURE() << name << ": the process of its own did not reach the test";
}

bool Decide()
{
  if (TestFolders::StartedTests() > 1)
  {
    RunElsewhere();
    return false;
  }
  if (const auto reached = GetEnvironment(ReachedVariable))
  {
    std::ofstream(*reached) << "reached\n";
    unsetenv(ReachedVariable);
  }
  return true;
}

} // namespace

bool InOwnProcess()
{
  // A fixture's SetUp and its test body may both ask: the test runs elsewhere at most once.
  static int s_AskedIn = 0;
  static bool s_Answer = true;
  if (s_AskedIn != TestFolders::StartedTests())
  {
    s_AskedIn = TestFolders::StartedTests();
    s_Answer = Decide();
  }
  return s_Answer;
}

} // namespace zeliotest
