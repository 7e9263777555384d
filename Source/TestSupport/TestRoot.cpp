#include "TestSupport/TestRoot.h"

#include "TestSupport/EnvironmentGuard.h"

#include <stdexcept>

namespace zeliotest
{

std::string TestRoot()
{
  const auto root = GetEnvironment("ZELIO_TEST_ROOT");
  if (!root || root->empty())
    throw std::runtime_error("ZELIO_TEST_ROOT is not set: not run through the test main");
  return *root;
}

} // namespace zeliotest
