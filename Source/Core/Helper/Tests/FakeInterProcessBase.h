#pragma once

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ServerMessages/IInterProcessBase.h"

#include <vector>

// Records what is sent; replies are delivered by the test through the stored callbacks.
class FakeInterProcessBase : public kxinterprocessbase::IInterProcessBase
{
public:
  struct Sent
  {
    kxhelper::BCommand command;
    uint32_t destinationMask = 0;
    kxclientbase::BCommandCallback::Target callback;
    uint32_t timeoutSeconds = 0;
    bool connectedOnly = true;
  };

  uint32_t SendCommand(kxhelper::BCommand& command, uint32_t destinationMask,
                       const kxclientbase::BCommandCallback::Target& callback, uint32_t timeoutSeconds,
                       bool connectedOnly) override
  {
    sent.push_back(Sent{command, destinationMask, callback, timeoutSeconds, connectedOnly});
    return static_cast<uint32_t>(sent.size());
  }
  bool IsPeerPrivileged() override { return peerPrivileged; }

  std::vector<Sent> sent;
  bool peerPrivileged = false;
};
