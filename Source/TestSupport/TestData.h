#pragma once

// The data files of a test, fuzz harness or benchmark: they lie in the Tests/Data folder of the
// binary's library. That folder's path is compiled into each binary (see zelio_use_test_data in
// cmake/ZelioTargets.cmake), so a binary finds its files from any working folder; a non-empty
// $ZELIO_TEST_DATA names another folder instead.

#include <string>
#include <vector>

namespace zeliotest
{

std::string TestDataFolder();
// "<folder>/<relative>", e.g. TestDataPath("Keys/rsa2048-e17.packed").
std::string TestDataPath(const std::string& relative);
// The bytes of that file. Throws std::runtime_error naming the path when it cannot be read, so a
// missing file never passes as an empty one.
std::vector<unsigned char> ReadTestData(const std::string& relative);

} // namespace zeliotest
