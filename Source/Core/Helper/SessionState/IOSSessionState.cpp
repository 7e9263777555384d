#include "Core/Helper/SessionState/IOSSessionState.h"

namespace kxsystem
{

IOSSessionState::~IOSSessionState() = default;

} // namespace kxsystem
