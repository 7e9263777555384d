#pragma once

// Lock and log-on state of the operating-system session the program runs in.

namespace kxsystem
{

class IOSSessionState
{
public:
  virtual ~IOSSessionState();
  virtual bool IsScreenLocked() = 0;
  virtual bool IsUserLoggedOn() = 0;
};

} // namespace kxsystem
