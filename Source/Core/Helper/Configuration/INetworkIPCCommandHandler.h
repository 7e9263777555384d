#pragma once

// A handler that the network side of the inter-process link offers the commands of one class
// to. The link implements the dispatching; handlers such as the configuration inter-process
// handler implement this.

#include <cstdint>

namespace kxhelper
{
class BCommand;
}

namespace kxinterprocessbase
{

class INetworkIPCCommandHandler
{
public:
  // The process a command came from, as the link knows it from the connection it arrived on.
  // Handlers trust this, never what the command says about its sender.
  struct Sender
  {
    uint32_t sessionId = 0;
    uint32_t processType = 0;
  };

  virtual ~INetworkIPCCommandHandler();

  // True when the handler took the command; false lets the link offer it elsewhere.
  virtual bool HandleNetworkIPCCommand(const kxhelper::BCommand& command, const Sender& sender) = 0;
};

} // namespace kxinterprocessbase
