#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"

namespace kxdadivor
{

PrioritizedCommand::PrioritizedCommand(const kxhelper::CCommand& command_, uint32_t priority_, uint32_t sequenceNumber_,
                                       const CompletionHandler& handler_, const CompletionHandler& ackHandler_,
                                       uint8_t secondPriority_)
  : command(command_)
  , priority(priority_)
  , sequenceNumber(sequenceNumber_)
  , handler(handler_)
  , ackHandler(ackHandler_)
  , secondPriority(secondPriority_)
{
}

} // namespace kxdadivor
