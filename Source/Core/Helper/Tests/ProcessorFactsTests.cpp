#include "Core/Helper/Process/ProcessorFacts.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>

namespace ProcessorFactsTestsDetail
{

TEST(ProcessorFacts, ArchitectureFollowsTheMachine)
{
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  const std::string machine = names.machine;
  const bool is64 =
      machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "riscv64" || machine == "s390x";
  if (machine == "x86_64")
  {
    EXPECT_TRUE(kxhelper::IsProcessor64Bit());
  }
  EXPECT_EQ(kxhelper::IsProcessor64Bit(), is64) << machine;
  EXPECT_EQ(kxhelper::GetProcessorArchitectureName(), is64 ? L"x64" : L"x86");
}

TEST(ProcessorFacts, TypeNameIsTheModelName)
{
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  std::string model;
  while (std::getline(cpuinfo, line))
  {
    if (line.rfind("model name", 0) == 0)
    {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  if (model.empty())
    GTEST_SKIP() << "no model name line on this machine";
  EXPECT_EQ(kxhelper::GetProcessorTypeName(), kxstd::Utf8ToWString(model));
}

} // namespace ProcessorFactsTestsDetail
