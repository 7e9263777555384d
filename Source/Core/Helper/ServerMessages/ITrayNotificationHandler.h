#pragma once

namespace kxshared
{

struct TrayNotificationSignal;

class ITrayNotificationHandler
{
public:
  virtual ~ITrayNotificationHandler();
  // Connects the handler to the signal, tracked by the handler's own lifetime.
  virtual void ConnectSignal(TrayNotificationSignal& signal) = 0;
};

} // namespace kxshared
