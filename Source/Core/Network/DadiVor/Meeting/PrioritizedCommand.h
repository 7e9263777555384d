#pragma once

// One data command on its way to a stream's subscribers: made once per incoming command and
// shared by every subscriber that delivers it, so the payload is never copied per subscriber.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/PostCompletion.h"

#include <cstdint>
#include <functional>

namespace kxdadivor
{

class PrioritizedCommand
{
public:
  PrioritizedCommand(const kxhelper::CCommand& command, uint32_t priority, uint32_t sequenceNumber,
                     const CompletionHandler& handler, const CompletionHandler& ackHandler, uint8_t secondPriority);
  PrioritizedCommand(const PrioritizedCommand&) = delete;
  PrioritizedCommand& operator=(const PrioritizedCommand&) = delete;

  kxhelper::CCommand command;
  uint32_t priority;
  uint32_t sequenceNumber;
  // Called by the prioritized sender right before it sends; set by a subscriber, if at all.
  std::function<void()> sendNotification;
  // Each send passes copies of these. When the factory made the command they complete the
  // incoming command's handlers once, after the last send (SharedCompletion).
  CompletionHandler handler;
  CompletionHandler ackHandler;
  uint8_t secondPriority;
};

} // namespace kxdadivor
