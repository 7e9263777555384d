#include "Core/Helper/SessionState/IOSSessionObject.h"

namespace kxsystem
{

IOSSessionObject::~IOSSessionObject() = default;

std::shared_ptr<IOSSessionObject> CreateOSSessionObject(uint32_t /*sessionId*/,
                                                        const IOSSessionObject::Callback& /*callback*/)
{
  return {};
}

} // namespace kxsystem
