#include "Core/Network/DadiVor/Meeting/BucketStream.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/ISubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

BucketStream::BucketStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                           std::unique_ptr<ISubscriberFactory> subscriberFactory,
                           const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory)
  : StreamBase(source, stream)
  , m_SubscriberFactory(std::move(subscriberFactory))
  , m_CommandFactory(commandFactory)
{
}

BucketStream::~BucketStream() = default;

MeetingError BucketStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                         const kxhelper::ParticipantIdentifier& participant,
                                         const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> added =
      AddToList(m_Subscribers, *m_SubscriberFactory, sender, participant, error);
  if (!added)
    return error;
  added->SetInitialBucket(m_Bucket);
  if (notify && LockSource())
  {
    const kxhelper::CCommand command = MakeSubscriptionNotice(participant, requester, true);
    if (m_Subscribers.size() == 1)
      SendToSource(command);
    added->SendCommand(command);
  }
  return error;
}

MeetingError BucketStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                            const kxhelper::ParticipantIdentifier& participant,
                                            const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> removed = RemoveFromList(m_Subscribers, sender, participant, error);
  if (removed && notify)
  {
    const kxhelper::CCommand command = MakeSubscriptionNotice(removed->GetParticipant(), requester, false);
    if (m_Subscribers.empty())
      SendToSource(command);
    removed->SendCommand(command);
  }
  return error;
}

void BucketStream::Close(MeetingCommandBroadcaster& broadcaster, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (notify)
  {
    for (const auto& subscriber : m_Subscribers)
      subscriber->SendCommand(
          MakeSubscriptionNotice(subscriber->GetParticipant(), kxhelper::ParticipantIdentifier::Invalid, false));
    if (!m_Subscribers.empty())
    {
      kxhelper::BCommand summary = MakeSubscriptionCommand(GetStreamID(), kxhelper::ParticipantIdentifier::Invalid,
                                                           kxhelper::ParticipantIdentifier::Invalid, false);
      SendMeetingCommandToSource(summary);
    }
  }
  m_Subscribers.clear();
  if (notify)
    broadcaster.Broadcast(MakeStreamClosedCommand(), boost::shared_ptr<IRemoteSender>());
}

uint32_t BucketStream::GetStreamKind() const
{
  return StreamKind_Bucket;
}

std::vector<kxhelper::ParticipantIdentifier> BucketStream::GetSubscribers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return ParticipantsOf(m_Subscribers);
}

} // namespace kxdadivor
