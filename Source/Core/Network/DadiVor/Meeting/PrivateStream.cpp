#include "Core/Network/DadiVor/Meeting/PrivateStream.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

namespace
{

void SendToRemote(const boost::shared_ptr<IRemoteSender>& remote, const kxhelper::CCommand& command)
{
  if (remote)
    remote->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

} // namespace

PrivateStream::PrivateStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                             const boost::shared_ptr<IPrioritizedSender>& targetSender,
                             const kxhelper::ParticipantIdentifier& target,
                             const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory)
  : StreamBase(source, stream)
  , m_CommandFactory(commandFactory)
  , m_TargetSender(targetSender)
  , m_Target(target)
{
}

PrivateStream::~PrivateStream() = default;

kxhelper::CCommand PrivateStream::CreateRegistrationCommand(bool replay)
{
  kxhelper::BCommand command = MakeRegistrationCommand(GetDataStream());
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    command.AddParamUINT64(2, m_Target.GetValue());
  }
  if (replay)
    command.AddParamBool(5, true);
  return MakeMeetingControlCCommand(command);
}

void PrivateStream::HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                                          const CompletionHandler& ackHandler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  CountReceived(command);
  const boost::shared_ptr<IPrioritizedSender> target = m_TargetSender.lock();
  if (!m_Subscribed || !target)
  {
    // Also when the target's sender has gone: the command is not delivered, and its handlers
    // must still hear so.
    CompleteUndelivered(handler, ackHandler);
    return;
  }
  const boost::shared_ptr<PrioritizedCommand> prioritized =
      Prioritize(*m_CommandFactory, command, handler, ackHandler);
  CountSent(command, 1);
  target->SendCommand(prioritized);
}

MeetingError PrivateStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                          const kxhelper::ParticipantIdentifier& participant,
                                          const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  const boost::shared_ptr<IRemoteSender> remote =
      sender ? sender->GetRemoteSender() : boost::shared_ptr<IRemoteSender>();
  if (!LockSource() || !remote)
    return kxcommanddefs::meeting::MeetingError_NoSender;
  if (participant != m_Target && m_Target.GetValue() != 0)
    return kxcommanddefs::meeting::MeetingError_NotTheTarget;
  if (m_Subscribed)
    return kxcommanddefs::meeting::MeetingError_AlreadySubscribed;
  m_TargetSender = sender;
  m_Target = participant;
  m_Subscribed = true;
  if (notify)
  {
    const kxhelper::CCommand command = MakeSubscriptionNotice(participant, requester, true);
    SendToRemote(remote, command);
    SendToSource(command);
  }
  return kxcommanddefs::meeting::MeetingError_Success;
}

MeetingError PrivateStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                             const kxhelper::ParticipantIdentifier&,
                                             const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  const boost::shared_ptr<IPrioritizedSender> target = m_TargetSender.lock();
  if (!m_Subscribed || sender != target)
    return kxcommanddefs::meeting::MeetingError_NoSuchSubscriber;
  if (notify)
  {
    const kxhelper::CCommand command = MakeSubscriptionNotice(m_Target, requester, false);
    if (target)
      SendToRemote(target->GetRemoteSender(), command);
    SendToSource(command);
  }
  m_Subscribed = false;
  return kxcommanddefs::meeting::MeetingError_Success;
}

void PrivateStream::Close(MeetingCommandBroadcaster&, bool notify)
{
  boost::shared_ptr<IPrioritizedSender> target;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    target = m_TargetSender.lock();
  }
  if (!target)
    return;
  RemoveSubscriber(target, kxhelper::ParticipantIdentifier::Invalid, kxhelper::ParticipantIdentifier::Invalid, notify);
  if (notify)
  {
    kxhelper::BCommand closed = MakeStreamClosedCommand();
    SendToRemote(target->GetRemoteSender(), MakeMeetingControlCCommand(closed));
  }
}

uint32_t PrivateStream::GetStreamKind() const
{
  return StreamKind_Private;
}

std::vector<kxhelper::ParticipantIdentifier> PrivateStream::GetSubscribers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_Subscribed)
    return {};
  return {m_Target};
}

} // namespace kxdadivor
