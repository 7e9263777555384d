#pragma once

// The signal through which tray notifications reach the tray handler.

#include <boost/signals2/signal.hpp>

#include <memory>

namespace kxshared
{

struct TrayNotificationData;

struct TrayNotificationSignal
{
  boost::signals2::signal<void(const std::shared_ptr<const TrayNotificationData>&)> signal;
};

} // namespace kxshared
