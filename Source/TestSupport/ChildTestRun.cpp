#include "TestSupport/ChildTestRun.h"

#include "TestSupport/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace zeliotest
{

namespace ChildTestRunDetail
{

std::vector<char*> Pointers(std::vector<std::string>& texts)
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

} // namespace ChildTestRunDetail

ChildTestRun::ChildTestRun(const char* reachedVariable, const char* reachedFile)
{
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  m_Name = std::string(test->test_suite_name()) + "." + test->name();
  m_Reached = GetEnvironment("ZELIO_TEST_ROOT").value_or(".") + "/" + reachedFile;
  std::remove(m_Reached.c_str());

  m_Arguments = {"/proc/self/exe", "--gtest_filter=" + m_Name, "--gtest_brief=1"};
  if (GTEST_FLAG_GET(also_run_disabled_tests))
    m_Arguments.push_back("--gtest_also_run_disabled_tests");
  for (char** entry = environ; *entry != nullptr; ++entry)
    m_Environment.emplace_back(*entry);
  m_Environment.push_back(std::string(reachedVariable) + "=" + m_Reached);
  m_Argv = ChildTestRunDetail::Pointers(m_Arguments);
  m_Envp = ChildTestRunDetail::Pointers(m_Environment);
}

void ChildTestRun::Check(pid_t child, const char* failedIn, const char* childName) const
{
  const int status = WaitForChild(child);
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    ADD_FAILURE() << m_Name << " failed in " << failedIn << " (" << ChildTestRunDetail::DescribeChildStatus(status)
                  << "); its output is above";
  else if (!std::ifstream(m_Reached))
    ADD_FAILURE() << m_Name << ": " << childName << " did not reach the test";
}

int WaitForChild(pid_t child)
{
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  return status;
}

bool MarkChildReached(const char* reachedVariable)
{
  const auto reached = GetEnvironment(reachedVariable);
  if (!reached)
    return false;
  std::ofstream(*reached) << "reached\n";
  unsetenv(reachedVariable);
  return true;
}

} // namespace zeliotest
