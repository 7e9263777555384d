// Every test runs with its own temporary folders (TestFolders), so no test writes into the
// user's home or the machine, and a binary run by hand behaves as under ctest.
#include "TestSupport/TestFolders.h"

#include <gmock/gmock.h>

#include <cstring>

int main(int argc, char** argv)
{
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i)
    deathTestChild |= std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;

  // Tests start threads (I/O service workers, loggers): a death test runs in a new process, not
  // in a fork of a threaded one. The command line can still choose otherwise.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleMock(&argc, argv);

  auto* folders = new zeliotest::TestFolders(deathTestChild);
  testing::UnitTest::GetInstance()->listeners().Append(folders);
  const int result = RUN_ALL_TESTS();
  // The listener list owns the object; its destructor removes the root.
  delete testing::UnitTest::GetInstance()->listeners().Release(folders);
  return result;
}
