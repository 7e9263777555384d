#include "Core/Network/DadiVor/Meeting/StreamBase.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/ISubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

StreamBase::StreamBase(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream)
  : m_Source(source)
  , m_DataStream(stream)
{
}

StreamBase::~StreamBase() = default;

void StreamBase::SendRegistration(const boost::shared_ptr<IRemoteSender>& sender, bool replay)
{
  if (sender)
    sender->SendCmd(CreateRegistrationCommand(replay), SendHandler(), SendHandler(),
                    kxhelper::CarrierType::BestCarrier);
}

kxhelper::CCommand StreamBase::CreateRegistrationCommand(bool replay)
{
  kxhelper::BCommand command = MakeRegistrationCommand(m_DataStream);
  if (replay)
    command.AddParamBool(5, true);
  return MakeMeetingControlCCommand(command);
}

void StreamBase::Reserved()
{
}

void StreamBase::SendToSource(const kxhelper::CCommand& command)
{
  const boost::shared_ptr<IRemoteSender> source = LockSource();
  if (source)
    source->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

void StreamBase::ResendRestart()
{
}

void StreamBase::Restart()
{
}

uint32_t StreamBase::GetStreamID() const
{
  return m_DataStream.streamId;
}

bool StreamBase::IsAutoSubscribe() const
{
  return m_DataStream.flag102;
}

kxhelper::ParticipantIdentifier StreamBase::GetSource() const
{
  return m_DataStream.source;
}

const kxhelper::DataStream& StreamBase::GetDataStream() const
{
  return m_DataStream;
}

uint32_t StreamBase::GetReceivedCommandCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ReceivedCommands;
}

uint32_t StreamBase::GetSentCommandCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SentCommands;
}

uint64_t StreamBase::GetReceivedBytes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ReceivedBytes;
}

uint64_t StreamBase::GetSentBytes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SentBytes;
}

uint32_t StreamBase::GetReservedCount() const
{
  return 0;
}

uint64_t StreamBase::CommandSize(const kxhelper::CCommand& command)
{
  return command.length + 5;
}

void StreamBase::CountReceived(const kxhelper::CCommand& command)
{
  ++m_ReceivedCommands;
  m_ReceivedBytes += CommandSize(command);
}

void StreamBase::CountSent(const kxhelper::CCommand& command, uint32_t deliveries)
{
  m_SentCommands += deliveries;
  m_SentBytes += CommandSize(command) * deliveries;
}

void StreamBase::SendMeetingCommandToSource(kxhelper::BCommand& command)
{
  const boost::shared_ptr<IRemoteSender> source = LockSource();
  if (source)
    source->SendCmd(MakeMeetingControlCCommand(command), SendHandler(), SendHandler(),
                    kxhelper::CarrierType::BestCarrier);
}

void StreamBase::SendStreamState(const boost::shared_ptr<IRemoteSender>& sender)
{
  if (!sender)
    return;
  std::vector<kxhelper::CCommand> commands;
  commands.push_back(CreateRegistrationCommand(true));
  for (const auto& participant : GetSubscribers())
  {
    kxhelper::BCommand subscription = MakeReplayedSubscription(participant);
    commands.push_back(MakeMeetingControlCCommand(subscription));
  }
  sender->SendCmds(commands, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

kxhelper::BCommand StreamBase::MakeStreamClosedCommand() const
{
  kxhelper::BCommand command(2);
  command.SetCommandClass(MeetingCommandClass);
  command.AddParamUINT64(1, m_DataStream.source.GetValue());
  command.AddParamUInt(3, m_DataStream.streamId);
  command.AddParamUInt(4, 0);
  return command;
}

kxhelper::BCommand StreamBase::MakeReplayedSubscription(const kxhelper::ParticipantIdentifier& participant) const
{
  kxhelper::BCommand command(3);
  command.SetCommandClass(MeetingCommandClass);
  command.AddParamBool(100, true);
  command.AddParamBool(5, true);
  command.AddParamUInt(3, m_DataStream.streamId);
  command.AddParamUInt(4, 0);
  command.AddParamUINT64(1, participant.GetValue());
  return command;
}

boost::shared_ptr<ISubscriber> StreamBase::AddToList(SubscriberList& list, ISubscriberFactory& factory,
                                                     const boost::shared_ptr<IPrioritizedSender>& sender,
                                                     const kxhelper::ParticipantIdentifier& participant,
                                                     MeetingError& error)
{
  if (!LockSource())
  {
    error = kxcommanddefs::meeting::MeetingError_NoSender;
    return boost::shared_ptr<ISubscriber>();
  }
  for (const auto& subscriber : list)
  {
    if (subscriber->HasSender(sender) && subscriber->GetParticipant() == participant)
    {
      error = kxcommanddefs::meeting::MeetingError_AlreadySubscribed;
      return boost::shared_ptr<ISubscriber>();
    }
  }
  error = kxcommanddefs::meeting::MeetingError_Success;
  boost::shared_ptr<ISubscriber> subscriber = factory.CreateSubscriber(sender, participant, error);
  if (subscriber)
    list.push_back(subscriber);
  return subscriber;
}

boost::shared_ptr<ISubscriber> StreamBase::RemoveFromList(SubscriberList& list,
                                                          const boost::shared_ptr<IPrioritizedSender>& sender,
                                                          const kxhelper::ParticipantIdentifier& participant,
                                                          MeetingError& error)
{
  for (auto it = list.begin(); it != list.end(); ++it)
  {
    if ((*it)->HasSender(sender) && (*it)->GetParticipant() == participant)
    {
      boost::shared_ptr<ISubscriber> removed = *it;
      list.erase(it);
      error = kxcommanddefs::meeting::MeetingError_Success;
      return removed;
    }
  }
  error = kxcommanddefs::meeting::MeetingError_NoSuchSubscriber;
  return boost::shared_ptr<ISubscriber>();
}

std::vector<kxhelper::ParticipantIdentifier> StreamBase::ParticipantsOf(const SubscriberList& list)
{
  std::vector<kxhelper::ParticipantIdentifier> participants;
  participants.reserve(list.size());
  for (const auto& subscriber : list)
    participants.push_back(subscriber->GetParticipant());
  return participants;
}

boost::shared_ptr<PrioritizedCommand> StreamBase::Prioritize(PrioritizedCommandFactory& factory,
                                                             const kxhelper::CCommand& command,
                                                             const CompletionHandler& handler,
                                                             const CompletionHandler& ackHandler) const
{
  return factory.CreatePrioritizedCommand(command, GetDataStream().priority, GetDataStream().flag103 ? 1 : 0,
                                          handler, ackHandler);
}

void StreamBase::SendToAll(const SubscriberList& list, PrioritizedCommandFactory& factory,
                           const kxhelper::CCommand& command, const CompletionHandler& handler,
                           const CompletionHandler& ackHandler)
{
  if (list.empty())
  {
    CompleteUndelivered(handler, ackHandler);
    return;
  }
  const boost::shared_ptr<PrioritizedCommand> prioritized = Prioritize(factory, command, handler, ackHandler);
  CountSent(command, static_cast<uint32_t>(list.size()));
  for (const auto& subscriber : list)
    subscriber->SendPrioritizedCommand(prioritized);
}

kxhelper::CCommand StreamBase::MakeSubscriptionNotice(const kxhelper::ParticipantIdentifier& participant,
                                                      const kxhelper::ParticipantIdentifier& requester,
                                                      bool subscribed) const
{
  kxhelper::BCommand subscription = MakeSubscriptionCommand(GetStreamID(), participant, requester, subscribed);
  return MakeMeetingControlCCommand(subscription);
}

void StreamBase::NotifySubscription(ISubscriber& subscriber, const kxhelper::ParticipantIdentifier& participant,
                                    const kxhelper::ParticipantIdentifier& requester, bool subscribed)
{
  const kxhelper::CCommand command = MakeSubscriptionNotice(participant, requester, subscribed);
  subscriber.SendCommand(command);
  SendToSource(command);
}

MeetingError StreamBase::AddAndNotify(SubscriberList& list, ISubscriberFactory& factory,
                                      const boost::shared_ptr<IPrioritizedSender>& sender,
                                      const kxhelper::ParticipantIdentifier& participant,
                                      const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> added = AddToList(list, factory, sender, participant, error);
  if (added && notify && LockSource())
    NotifySubscription(*added, participant, requester, true);
  return error;
}

void StreamBase::CloseList(SubscriberList& list, MeetingCommandBroadcaster& broadcaster, bool notify)
{
  if (notify)
  {
    for (const auto& subscriber : list)
      NotifySubscription(*subscriber, subscriber->GetParticipant(), kxhelper::ParticipantIdentifier::Invalid, false);
  }
  list.clear();
  if (notify)
    broadcaster.Broadcast(MakeStreamClosedCommand(), boost::shared_ptr<IRemoteSender>());
}

void StreamBase::CompleteUndelivered(const CompletionHandler& handler, const CompletionHandler& ackHandler)
{
  PostCompletions(handler, ackHandler, error::make_error_code(error::stream_error));
}

} // namespace kxdadivor
