#pragma once

// What the master-message layer uses without owning it; the composition root installs it.

#include <functional>
#include <memory>

namespace kxhelper
{
class ISettings;
}
namespace kxinterprocessbase
{
class IInterProcessBase;
}
namespace kxshared
{
class IKeepAliveConnectionObserver;
class IMessageBoxHandler;
class ISharedUtilities;
} // namespace kxshared

namespace kxgui
{

class IAutoUpdateNotifier;
class IMessageBoxFactory;

struct MasterMessageServices
{
  std::shared_ptr<kxhelper::ISettings> settings;
  std::shared_ptr<kxinterprocessbase::IInterProcessBase> interProcess;
  std::shared_ptr<kxshared::ISharedUtilities> utilities;
  std::shared_ptr<IMessageBoxFactory> messageBoxFactory;
  // Empty while the application has installed no handler: no box is shown then.
  std::shared_ptr<kxshared::IMessageBoxHandler> messageBoxHandler;
  std::shared_ptr<IAutoUpdateNotifier> autoUpdateNotifier;
  std::function<std::unique_ptr<kxshared::IKeepAliveConnectionObserver>(const std::shared_ptr<kxhelper::ISettings>&)>
      createKeepAliveObserver;
};

} // namespace kxgui
