#pragma once

// The process's inter-process endpoint as the master-message layer uses it; the inter-process
// link implements it.

#include "Core/Helper/ServerMessages/BCommandCallback.h"

#include <cstdint>

namespace kxinterprocessbase
{

class IInterProcessBase
{
public:
  virtual ~IInterProcessBase();
  // Sends the command (request id and own process bit are filled in place) to the processes of
  // the mask; the callback, when set, gets the reply or a time-out after timeoutSeconds.
  virtual uint32_t SendCommand(kxhelper::BCommand& command, uint32_t destinationMask,
                               const kxclientbase::BCommandCallback::Target& callback, uint32_t timeoutSeconds,
                               bool connectedOnly) = 0;
  virtual bool IsPeerPrivileged() = 0;
};

} // namespace kxinterprocessbase
