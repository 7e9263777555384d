#include "TestSupport/TestData.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zeliotest
{

// Defined in the one file that cmake generates for each binary that reads test data: only that
// small file carries the absolute path, so every other object stays the same in each clone and
// ccache keeps hitting.
extern const char* const TestDataBuiltInFolder;

std::string TestDataFolder()
{
  const char* overridden = std::getenv("ZELIO_TEST_DATA");
  if (overridden != nullptr && *overridden != '\0')
    return overridden;
  return TestDataBuiltInFolder;
}

std::string TestDataPath(const std::string& relative)
{
  return TestDataFolder() + "/" + relative;
}

std::vector<unsigned char> ReadTestData(const std::string& relative)
{
  const std::string path = TestDataPath(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read test data file " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw std::runtime_error("cannot read test data file " + path);
  return bytes;
}

} // namespace zeliotest
