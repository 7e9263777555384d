#include "TestSupport/OwnProcess.h"

#include "TestSupport/ChildTestRun.h"
#include "TestSupport/TestFolders.h"

#include <gtest/gtest.h>

#include <spawn.h>

#include <cstdio>
#include <iostream>

namespace zeliotest
{

namespace
{

// Set for the child: the file it writes when it has reached the test.
const char* const ReachedVariable = "ZELIOTEST_OWN_PROCESS_REACHED";

// Runs the current test in a new process; reports its failure as the test's own.
void RunElsewhere()
{
  ChildTestRun run(ReachedVariable, "own-process-reached");
  std::cout.flush();
  std::fflush(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, run.Path(), nullptr, nullptr, run.Argv(), run.Envp());
  if (spawned != 0)
  {
    ADD_FAILURE() << run.Name() << ": cannot start a process of its own (error " << spawned << ")";
    return;
  }
  run.Check(child, "a process of its own", "the process of its own");
}

bool Decide()
{
  if (TestFolders::StartedTests() > 1)
  {
    RunElsewhere();
    return false;
  }
  MarkChildReached(ReachedVariable);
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
