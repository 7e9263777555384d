#include "Core/Network/DadiVor/Meeting/BucketStreamClient.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"

namespace kxdadivor
{

void BucketStreamClient::HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                                               const CompletionHandler& ackHandler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  CountReceived(command);
  // Counted per subscriber whether or not a subscriber held the command back.
  SendToAll(m_Subscribers, *m_CommandFactory, command, handler, ackHandler);
}

} // namespace kxdadivor
