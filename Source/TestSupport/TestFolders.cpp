#include "TestSupport/TestFolders.h"

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace zeliotest
{

namespace
{

namespace fs = boost::filesystem;

std::atomic<int> g_StartedTests{0};

const char* const FolderVariables[] = {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                       "ZELIO_MACHINE_DIR"};

} // namespace

TestFolders::TestFolders(bool deathTestChild)
  : m_DeathTestChild(deathTestChild)
{
  if (m_DeathTestChild)
  {
    if (std::getenv("ZELIO_TEST_ROOT") == nullptr)
      throw std::runtime_error("a death-test child without ZELIO_TEST_ROOT");
    return;
  }
  const fs::path root = fs::temp_directory_path() / fs::unique_path("zelio-test-%%%%-%%%%-%%%%");
  fs::create_directories(root / "tmp");
  m_Root = root.string();
  setenv("TMPDIR", (root / "tmp").string().c_str(), 1);
  PointEnvironmentAt(m_Root);
}

TestFolders::~TestFolders()
{
  if (m_DeathTestChild)
    return;
  boost::system::error_code ignored;
  fs::remove_all(m_Root, ignored);
}

void TestFolders::OnTestStart(const testing::TestInfo&)
{
  const int number = ++g_StartedTests;
  // A death-test child runs the test again from its start: the same folders, as they were given.
  if (m_DeathTestChild)
  {
    PointEnvironmentAt(std::getenv("ZELIO_TEST_ROOT"));
    return;
  }
  const fs::path folder = fs::path(m_Root) / ("test-" + std::to_string(number));
  fs::create_directories(folder);
  PointEnvironmentAt(folder.string());
}

int TestFolders::StartedTests()
{
  return g_StartedTests.load();
}

void TestFolders::PointEnvironmentAt(const std::string& folder) const
{
  const std::string copy = folder; // the argument may be the environment's own text
  for (const char* name : FolderVariables)
  {
    const fs::path dir = fs::path(copy) / name;
    fs::create_directories(dir);
    setenv(name, dir.string().c_str(), 1);
  }
  setenv("ZELIO_TEST_ROOT", copy.c_str(), 1);
}

} // namespace zeliotest
