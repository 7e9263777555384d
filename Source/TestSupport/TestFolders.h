#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zeliotest
{

// The temporary folders of a test process, so that a binary run by hand (all tests in one
// process) behaves as under ctest (one process per test): each test starts with a fresh empty
// folder (TestRoot()) and with XDG_STATE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
// ZELIO_MACHINE_DIR pointing at folders of those names inside it. TMPDIR points into the
// process's root too, so child processes and outside tools leave nothing behind; the root goes
// with the object.
//
// A death-test child (gtest runs the binary again to run one death test) keeps the folders of
// the test that started it and removes nothing: they belong to the parent.
class TestFolders : public testing::EmptyTestEventListener
{
public:
  explicit TestFolders(bool deathTestChild);
  ~TestFolders() override;
  TestFolders(const TestFolders&) = delete;
  TestFolders& operator=(const TestFolders&) = delete;

  void OnTestStart(const testing::TestInfo& test) override;

  // How many tests have started in this process so far, the running one included.
  static int StartedTests();

private:
  void PointEnvironmentAt(const std::string& folder) const;

  bool m_DeathTestChild;
  std::string m_Root;
};

} // namespace zeliotest
