#pragma once

// Posts a notification on the application's default notification centre; the auto-updater
// starts an update check on "KXAutoUpdateStartCheckNotification".

#include <string>

namespace kxgui
{

class IAutoUpdateNotifier
{
public:
  virtual ~IAutoUpdateNotifier();
  virtual void PostNotification(const std::string& name) = 0;
};

} // namespace kxgui
