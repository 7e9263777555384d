#include "Core/Network/DadiVor/Meeting/RegularStreamSubscriber.h"

#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"

namespace kxdadivor
{

void RegularStreamSubscriber::SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command)
{
  const boost::shared_ptr<IPrioritizedSender> sender = LockSender();
  if (sender)
    sender->SendCommand(command);
}

} // namespace kxdadivor
