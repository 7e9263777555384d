#pragma once

#include <cstdint>

namespace kxhelper
{
class BCommand;
}

namespace kxconfiguration
{

// The network service's end of the configuration traffic, as its own configuration hub and the
// inter-process link see it.
class IConfigurationIPCCommandHandler
{
public:
  virtual ~IConfigurationIPCCommandHandler();

  // For the network service's own hub, in-process: the reply (an empty command when none).
  virtual kxhelper::BCommand ExecuteDirectCommand(const kxhelper::BCommand& command) = 0;
  // The link tells that a process's connection ended.
  virtual void HandleProcessDisconnect(uint32_t sessionId, uint32_t processType) = 0;
};

} // namespace kxconfiguration
