#include "Core/Network/DadiVor/Meeting/RegularStream.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

RegularStream::RegularStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                             std::unique_ptr<StreamSubscriberFactory> subscriberFactory,
                             const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory)
  : StreamBase(source, stream)
  , m_SubscriberFactory(std::move(subscriberFactory))
  , m_CommandFactory(commandFactory)
{
}

RegularStream::~RegularStream() = default;

void RegularStream::HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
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
  CountSent(command, static_cast<uint32_t>(m_Subscribers.size()));
  for (const auto& subscriber : m_Subscribers)
    subscriber->SendPrioritizedCommand(prioritized);
}

void RegularStream::SendStreamState(const boost::shared_ptr<IRemoteSender>& sender)
{
  SendListStreamState(sender);
}

MeetingError RegularStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                          const kxhelper::ParticipantIdentifier& participant,
                                          const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> added =
      AddToList(m_Subscribers, *m_SubscriberFactory, sender, participant, error);
  if (added && notify && LockSource())
  {
    kxhelper::BCommand subscription = MakeSubscriptionCommand(GetStreamID(), participant, requester, true);
    const kxhelper::CCommand command = MakeMeetingControlCCommand(subscription);
    added->SendCommand(command);
    SendToSource(command);
  }
  return error;
}

MeetingError RegularStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                             const kxhelper::ParticipantIdentifier& participant,
                                             const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> removed = RemoveFromList(m_Subscribers, sender, participant, error);
  if (removed && notify)
  {
    kxhelper::BCommand subscription =
        MakeSubscriptionCommand(GetStreamID(), removed->GetParticipant(), requester, false);
    const kxhelper::CCommand command = MakeMeetingControlCCommand(subscription);
    removed->SendCommand(command);
    SendToSource(command);
  }
  return error;
}

void RegularStream::Close(MeetingCommandBroadcaster& broadcaster, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (notify)
  {
    for (const auto& subscriber : m_Subscribers)
    {
      kxhelper::BCommand subscription = MakeSubscriptionCommand(GetStreamID(), subscriber->GetParticipant(),
                                                                kxhelper::ParticipantIdentifier::Invalid, false);
      const kxhelper::CCommand command = MakeMeetingControlCCommand(subscription);
      subscriber->SendCommand(command);
      SendToSource(command);
    }
  }
  m_Subscribers.clear();
  if (notify)
    broadcaster.Broadcast(MakeStreamClosedCommand(), boost::shared_ptr<IRemoteSender>());
}

uint32_t RegularStream::GetStreamKind() const
{
  return StreamKind_Regular;
}

std::vector<kxhelper::ParticipantIdentifier> RegularStream::GetSubscribers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return ParticipantsOf(m_Subscribers);
}

} // namespace kxdadivor
