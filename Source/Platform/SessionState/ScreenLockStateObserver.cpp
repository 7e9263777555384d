#include "Platform/SessionState/ScreenLockStateObserver.h"

#include "Platform/SessionState/LogindSessionState.h"

#include <utility>

ScreenLockStateObserver::ScreenLockStateObserver()
  : m_ScreenLocked(queryCGSessionScreenLocked())
{
}

ScreenLockStateObserver::~ScreenLockStateObserver() = default;

bool ScreenLockStateObserver::queryCGSessionScreenLocked(std::string* reason)
{
  const LogindSessionStateInfo info = LogindSessionState().Query();
  if (reason)
  {
    *reason = info.reason;
  }
  return info.known && info.locked;
}

bool ScreenLockStateObserver::screenLocked() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ScreenLocked;
}

void ScreenLockStateObserver::setScreenLocked(bool locked)
{
  Callback toCall;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const bool changed = m_ScreenLocked != locked;
    m_ScreenLocked = locked;
    if (changed)
    {
      toCall = m_Callback;
    }
  }
  // Called outside the lock: the callback may ask the observer again.
  if (toCall)
  {
    toCall(locked);
  }
}

ScreenLockStateObserver::Callback ScreenLockStateObserver::callback() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Callback;
}

void ScreenLockStateObserver::setCallback(Callback callback)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Callback = std::move(callback);
}

void ScreenLockStateObserver::screenIsLockedNotification()
{
  setScreenLocked(true);
}

void ScreenLockStateObserver::screenIsUnLockedNotification()
{
  setScreenLocked(false);
}
