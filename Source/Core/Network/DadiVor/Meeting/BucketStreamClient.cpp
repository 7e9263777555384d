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
  if (m_Subscribers.empty())
  {
    CompleteUndelivered(handler, ackHandler);
    return;
  }
  const boost::shared_ptr<PrioritizedCommand> prioritized = m_CommandFactory->CreatePrioritizedCommand(
      command, GetDataStream().priority, GetDataStream().flag103 ? 1 : 0, handler, ackHandler);
  for (const auto& subscriber : m_Subscribers)
    subscriber->SendPrioritizedCommand(prioritized);
  // Counted per subscriber whether or not a subscriber held the command back.
  CountSent(command, static_cast<uint32_t>(m_Subscribers.size()));
}

} // namespace kxdadivor
