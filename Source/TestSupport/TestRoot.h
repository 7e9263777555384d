#pragma once

#include <string>

namespace zeliotest
{

// The running test's own temporary folder (see TestFolders): empty when the test starts, removed
// with the process's root. Throws std::runtime_error outside a test process.
std::string TestRoot();

} // namespace zeliotest
