#pragma once

// A per-session object of the operating system; none exists on this platform.

#include <cstdint>
#include <functional>
#include <memory>

namespace kxsystem
{

class IOSSessionObject
{
public:
  using Callback = std::function<void(int)>;

  virtual ~IOSSessionObject();
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() = 0;
  // The network configuration facade's request (mode 1 or 2).
  virtual void Request(int mode) = 0;
};

// Always empty on this platform, whatever the arguments.
std::shared_ptr<IOSSessionObject> CreateOSSessionObject(uint32_t sessionId, const IOSSessionObject::Callback& callback);

} // namespace kxsystem
