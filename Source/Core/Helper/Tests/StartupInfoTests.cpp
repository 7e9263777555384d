#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/StartupInformation/StartupInfoOSX.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace StartupInfoTestsDetail
{

TEST(StartupInfoOSX, PlatformItemsInOrder)
{
  std::vector<kxhelper::StartupInfoItem> items = {{L"OS:", L"before"}};
  kxhelper::StartupInfoOSX(boost::make_shared<kxhelper::Settings>(L"machine", 1), nullptr, L"Info (100)",
                           kxversion::BuildVersion())
      .AddPlatformItems(items);

  char exe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string folder(exe);
  folder.resize(folder.rfind('/'));

  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].first, L"OS:");
  EXPECT_EQ(items[1], kxhelper::StartupInfoItem(L"WebKit:", L"Safari= WebKit.framework="));
  EXPECT_EQ(items[2], kxhelper::StartupInfoItem(L"AppPath:", std::wstring(folder.begin(), folder.end())));
  EXPECT_EQ(items[3], kxhelper::StartupInfoItem(L"UID:", std::to_wstring(getuid())));
}

} // namespace StartupInfoTestsDetail
