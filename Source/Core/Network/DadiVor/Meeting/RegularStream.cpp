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
  SendToAll(m_Subscribers, *m_CommandFactory, command, handler, ackHandler);
}

MeetingError RegularStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                          const kxhelper::ParticipantIdentifier& participant,
                                          const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return AddAndNotify(m_Subscribers, *m_SubscriberFactory, sender, participant, requester, notify);
}

MeetingError RegularStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                             const kxhelper::ParticipantIdentifier& participant,
                                             const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> removed = RemoveFromList(m_Subscribers, sender, participant, error);
  if (removed && notify)
    NotifySubscription(*removed, removed->GetParticipant(), requester, false);
  return error;
}

void RegularStream::Close(MeetingCommandBroadcaster& broadcaster, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  CloseList(m_Subscribers, broadcaster, notify);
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
