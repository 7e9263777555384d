#include "Core/Helper/StartupInformation/StartupInfoOSX.h"

#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/ZIVizorovodu/KXBundle.h"
#include "Platform/ZIVizorovodu/KXWebKitUtils.h"

namespace kxhelper
{

void StartupInfoOSX::AddPlatformItems(std::vector<StartupInfoItem>& items) const
{
  items.emplace_back(L"WebKit:", L"Safari=" + kxstd::Utf8ToWString(KXWebKitUtils::safariWebKitVersion()) + L" " +
                                     L"WebKit.framework=" +
                                     kxstd::Utf8ToWString(KXWebKitUtils::embeddedWebKitVersion()));
  items.emplace_back(L"AppPath:", kxstd::Utf8ToWString(KXBundle::appBundle().bundlePath()));
  AddBasePlatformItems(items);
  items.emplace_back(L"UID:", std::to_wstring(GetProcessOwnerUID()));
}

} // namespace kxhelper
