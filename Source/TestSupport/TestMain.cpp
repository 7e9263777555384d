// Every test process runs with its XDG folders and the machine-wide folder inside a fresh
// temporary folder, so no test writes into the user's home or the machine.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
  namespace fs = boost::filesystem;
  const fs::path root = fs::temp_directory_path() / fs::unique_path("zelio-test-%%%%-%%%%-%%%%");
  fs::create_directories(root);
  for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "ZELIO_MACHINE_DIR"})
  {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    setenv(name, dir.string().c_str(), 1);
  }
  setenv("ZELIO_TEST_ROOT", root.string().c_str(), 1);

  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();

  boost::system::error_code ignored;
  fs::remove_all(root, ignored);
  return result;
}
