#pragma once

// Tells when the client is connected: "Is_Logged_In" true and "ClientIdOfSession" above 0.

#include <functional>

namespace kxshared
{

class IKeepAliveConnectionObserver
{
public:
  enum RegisterResult
  {
    NotConnected = 1,
    Connected = 2,
    AlreadyRegistered = 3,
  };
  using Callback = std::function<void()>;

  // Destroying the observer ends its subscriptions.
  virtual ~IKeepAliveConnectionObserver();
  // Calls the callback at once when connected and on each change to connected; without repeat
  // only the first time.
  virtual int Register(const Callback& callback, bool repeat) = 0;
};

} // namespace kxshared
