#pragma once

// A platform message box; the desktop GUI layer implements it.

#include <cstdint>
#include <functional>
#include <string>

namespace kxshared
{

class IMessageBox
{
public:
  enum MessageBoxButton
  {
    Button0 = 0,
    Button1 = 1,
    Button2 = 2,
    Button3 = 3,
  };
  using ButtonCallback = std::function<void()>;
  // The pressed box button and the flag the box reports with it.
  using ResultCallback = std::function<void(MessageBoxButton button, bool flag)>;

  virtual ~IMessageBox();
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetMessage(const std::wstring& message) = 0;
  // An empty callback makes the button only close the box.
  virtual void SetButton(MessageBoxButton button, const std::wstring& caption, const ButtonCallback& callback,
                         int kind) = 0;
  virtual void SetDontShowAgainKey(const std::wstring& key) = 0;
  // After that many seconds the box acts as if the button were pressed.
  virtual void SetTimer(uint32_t seconds, MessageBoxButton button) = 0;
  virtual void SetBlockedForRemoteInput() = 0;
  virtual void ShowWithCallback(const ResultCallback& callback) = 0;
  virtual bool IsClosed() = 0;
};

} // namespace kxshared
