#pragma once

// The inter-process link as the configuration inter-process handler sees it: records what the
// handler sends to other processes and to the network service's own hub, and offers commands
// from a named process.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationIPCCommandHandler.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace zeliotest
{

class FakeConfigurationIPCLink
{
public:
  struct ToProcess
  {
    kxhelper::BCommand command;
    uint32_t processType = 0;
    uint32_t sessionId = 0;
  };

  explicit FakeConfigurationIPCLink(kxconfiguration::ConfigurationIPCCommandHandler& handler)
    : m_Handler(handler)
  {
    handler.SetCommandSenders(
        [this](const kxhelper::BCommand& command, uint32_t processType, uint32_t sessionId) {
          std::lock_guard<std::mutex> lock(m_Mutex);
          m_ToProcesses.push_back(ToProcess{command, processType, sessionId});
          return true;
        },
        [this](const kxhelper::BCommand& command) {
          std::lock_guard<std::mutex> lock(m_Mutex);
          m_Local.push_back(command);
        });
  }

  // A command that arrived from the process (session, type).
  bool FromProcess(const kxhelper::BCommand& command, uint32_t sessionId, uint32_t processType)
  {
    return m_Handler.HandleNetworkIPCCommand(command, {sessionId, processType});
  }
  void Disconnect(uint32_t sessionId, uint32_t processType)
  {
    m_Handler.HandleProcessDisconnect(sessionId, processType);
  }

  std::vector<ToProcess> ToProcesses() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ToProcesses;
  }
  std::vector<kxhelper::BCommand> Local() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Local;
  }

private:
  kxconfiguration::ConfigurationIPCCommandHandler& m_Handler;
  mutable std::mutex m_Mutex;
  std::vector<ToProcess> m_ToProcesses;
  std::vector<kxhelper::BCommand> m_Local;
};

} // namespace zeliotest
