#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{

using StartupInfoItem = std::pair<std::wstring, std::wstring>;

// The platform lines of the start-up information: "WebKit:", "AppPath:", then whatever the
// base adds, then "UID:". The base start-up information (settings, MID and build version) is
// built elsewhere; until it is, this class stands alone and the base adds nothing.
class StartupInfoOSX
{
public:
  virtual ~StartupInfoOSX() = default;

  virtual void AddPlatformItems(std::vector<StartupInfoItem>& items) const;

protected:
  // The base operation that the override calls between its own items; it adds nothing.
  void AddBasePlatformItems(std::vector<StartupInfoItem>& items) const {}
};

} // namespace kxhelper
