#include "Core/Helper/MachineIdentity/RebootHashOSX.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

namespace RebootHashTestsDetail
{

using kxhelper::RebootHashOSX;

TEST(RebootHash, DigestsOfKnownTexts)
{
  // Expected values from Python: "{" + str(uuid.UUID(bytes=hashlib.md5(s.encode("utf-16-le")).digest())) + "}".
  EXPECT_EQ(RebootHashOSX::ComputeRebootHash(L""), L"{d41d8cd9-8f00-b204-e980-0998ecf8427e}");
  EXPECT_EQ(RebootHashOSX::ComputeRebootHash(L"2024-03-01 08:15:00 +0000"), L"{5639fe7b-263f-2dc3-e6f5-c67761a73c06}");
  EXPECT_EQ(RebootHashOSX::ComputeRebootHash(L"Zelio \u00FC \U0001F600"), L"{019d8b49-9937-6450-9798-20f9bcd7e4ba}");
}

TEST(RebootHash, HashOfTheBootTimeSharedByAllInstances)
{
  std::ifstream stat("/proc/stat");
  std::string line;
  long long boot = -1;
  while (std::getline(stat, line))
  {
    if (line.rfind("btime ", 0) == 0)
      boot = std::stoll(line.substr(6));
  }
  if (boot < 0)
    GTEST_SKIP() << "no boot time in /proc/stat";
  const std::time_t bootTime = static_cast<std::time_t>(boot);
  std::tm parts{};
  gmtime_r(&bootTime, &parts);
  char description[64];
  std::strftime(description, sizeof description, "%Y-%m-%d %H:%M:%S +0000", &parts);
  const std::string narrow(description);

  RebootHashOSX first;
  RebootHashOSX second;
  const std::wstring hash = first.GetRebootHash();
  EXPECT_EQ(hash.size(), 38u);
  EXPECT_EQ(hash, RebootHashOSX::ComputeRebootHash(std::wstring(narrow.begin(), narrow.end())));
  EXPECT_EQ(second.GetRebootHash(), hash);
}

} // namespace RebootHashTestsDetail
