#pragma once

// Keeps the last known screen-lock state and calls back once per real change of it.

#include <functional>
#include <mutex>
#include <string>

class ScreenLockStateObserver
{
public:
  using Callback = std::function<void(bool)>;

  ScreenLockStateObserver();
  ~ScreenLockStateObserver();
  ScreenLockStateObserver(const ScreenLockStateObserver&) = delete;
  ScreenLockStateObserver& operator=(const ScreenLockStateObserver&) = delete;

  // The current lock state of this process's login session; false when it cannot be read.
  // reason (optional) receives why the state is a fallback.
  static bool queryCGSessionScreenLocked(std::string* reason = nullptr);

  bool screenLocked() const;
  // Calls the callback when the value differs from the previous one.
  void setScreenLocked(bool locked);

  Callback callback() const;
  void setCallback(Callback callback);

  // The lock and unlock notifications of the session.
  void screenIsLockedNotification();
  void screenIsUnLockedNotification();

private:
  mutable std::mutex m_Mutex;
  bool m_ScreenLocked = false;
  Callback m_Callback;
};
