#pragma once

#include "Core/Helper/SessionState/IOSSessionState.h"

#include <memory>

namespace kxsystem
{

// Stateless: every query asks the operating system afresh.
class OSSessionStateOSX : public IOSSessionState
{
public:
  bool IsScreenLocked() override;
  bool IsUserLoggedOn() override;
};

std::unique_ptr<IOSSessionState> CreateOSSessionState();

} // namespace kxsystem
