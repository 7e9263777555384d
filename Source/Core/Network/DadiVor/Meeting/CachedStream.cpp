#include "Core/Network/DadiVor/Meeting/CachedStream.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

namespace
{
constexpr uint16_t PacketFlagRestart1 = 1;
constexpr uint16_t PacketFlagEndOfCache = 2;
constexpr uint16_t PacketFlagRestart4 = 4;
} // namespace

CachedStream::CachedStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                           std::unique_ptr<CachedStreamSubscriberFactory> subscriberFactory,
                           const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory,
                           const boost::shared_ptr<IStreamWriter>& writer)
  : StreamBase(source, stream)
  , m_SubscriberFactory(std::move(subscriberFactory))
  , m_Writer(writer)
  , m_CommandFactory(commandFactory)
{
}

CachedStream::~CachedStream() = default;

void CachedStream::HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                                         const CompletionHandler& ackHandler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  CountReceived(command);
  uint16_t flags = 0;
  uint32_t packetNumber = 0;
  try
  {
    const kxhelper::CCmdDataStream header(command);
    flags = header.GetFlags();
    packetNumber = header.GetPacketId();
  }
  catch (const kxhelper::CCmdDataStreamException&)
  {
    // Dropped: the sender must not take it as delivered.
    CompleteUndelivered(handler, ackHandler);
    return;
  }
  if (m_WaitingForRestart)
  {
    if ((flags & (PacketFlagRestart1 | PacketFlagRestart4)) == 0)
    {
      CompleteUndelivered(handler, ackHandler);
      return;
    }
    m_WaitingForRestart = false;
  }
  if (!m_Subscribers.empty())
  {
    const boost::shared_ptr<PrioritizedCommand> prioritized =
        Prioritize(*m_CommandFactory, command, handler, ackHandler);
    for (const auto& subscriber : m_Subscribers)
    {
      if (subscriber->AcceptsLiveCommand(packetNumber))
      {
        CountSent(command, 1);
        subscriber->SendPrioritizedCommand(prioritized);
      }
    }
  }
  if (m_Writer)
  {
    m_Writer->Append(command);
    if ((flags & PacketFlagEndOfCache) != 0)
      kxhelper::LogF(100, L"CachedStream[%1%]::HandleIncomingCommand(): end of cached stream, packet=%2%",
                     GetStreamID(), packetNumber);
  }
  if (m_Subscribers.empty())
    CompleteUndelivered(handler, ackHandler);
}

void CachedStream::ResendRestart()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_WaitingForRestart)
    return;
  kxhelper::BCommand notice = MakeRestartNotice();
  const kxhelper::CCommand command = MakeMeetingControlCCommand(notice);
  for (const auto& subscriber : m_Subscribers)
    subscriber->SendCommand(command);
  SendToSource(command);
}

MeetingError CachedStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                         const kxhelper::ParticipantIdentifier& participant,
                                         const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return AddAndNotify(m_Subscribers, *m_SubscriberFactory, sender, participant, requester, notify);
}

MeetingError CachedStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                            const kxhelper::ParticipantIdentifier& participant,
                                            const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  const boost::shared_ptr<ISubscriber> removed = RemoveFromList(m_Subscribers, sender, participant, error);
  if (!removed)
    return error;
  m_WaitingForRestart = true;
  if (notify)
  {
    kxhelper::BCommand request(14);
    request.SetCommandClass(MeetingCommandClass);
    request.AddParamUInt(3, GetStreamID());
    request.AddParamUInt(4, 0);
    SendMeetingCommandToSource(request);

    NotifySubscription(*removed, removed->GetParticipant(), requester, false);
  }
  return error;
}

void CachedStream::Close(MeetingCommandBroadcaster& broadcaster, bool notify)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  CloseList(m_Subscribers, broadcaster, notify);
}

void CachedStream::Restart()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_WaitingForRestart = true;
  kxhelper::BCommand notice = MakeRestartNotice();
  const kxhelper::CCommand command = MakeMeetingControlCCommand(notice);
  for (const auto& subscriber : m_Subscribers)
    subscriber->SendCommand(command);
  SendToSource(command);
}

uint32_t CachedStream::GetStreamKind() const
{
  return StreamKind_Cached;
}

std::vector<kxhelper::ParticipantIdentifier> CachedStream::GetSubscribers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return ParticipantsOf(m_Subscribers);
}

bool CachedStream::IsWaitingForRestart() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_WaitingForRestart;
}

kxhelper::BCommand CachedStream::MakeRestartNotice() const
{
  kxhelper::BCommand command(10);
  command.SetCommandClass(MeetingCommandClass);
  command.AddParamBool(100, true);
  command.AddParamUInt(4, 0);
  command.AddParamUInt(3, GetStreamID());
  return command;
}

} // namespace kxdadivor
