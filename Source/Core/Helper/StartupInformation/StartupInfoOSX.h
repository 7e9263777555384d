#pragma once

#include "Core/Helper/StartupInformation/StartupInfo.h"

namespace kxhelper
{

// The platform lines of the start-up information: "WebKit:", "AppPath:", then whatever the
// base adds, then "UID:".
class StartupInfoOSX : public StartupInfo
{
public:
  using StartupInfo::StartupInfo;

  void AddPlatformItems(std::vector<StartupInfoItem>& items) const override;

protected:
  // The base operation that the override calls between its own items.
  void AddBasePlatformItems(std::vector<StartupInfoItem>& items) const { StartupInfo::AddPlatformItems(items); }
};

} // namespace kxhelper
