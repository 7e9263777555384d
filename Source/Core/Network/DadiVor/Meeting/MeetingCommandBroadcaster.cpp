#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <algorithm>

namespace kxdadivor
{

MeetingCommandBroadcaster::MeetingCommandBroadcaster() = default;
MeetingCommandBroadcaster::~MeetingCommandBroadcaster() = default;

void MeetingCommandBroadcaster::BroadcastCCommand(const kxhelper::CCommand& command,
                                                  const boost::shared_ptr<IRemoteSender>& excluded)
{
  std::vector<boost::shared_ptr<IRemoteSender>> targets;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    targets.reserve(m_Senders.size());
    for (const auto& entry : m_Senders)
    {
      boost::shared_ptr<IRemoteSender> sender = entry.lock();
      if (sender && sender != excluded)
        targets.push_back(std::move(sender));
    }
  }
  for (const auto& sender : targets)
    sender->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

void MeetingCommandBroadcaster::Broadcast(const kxhelper::BCommand& command,
                                          const boost::shared_ptr<IRemoteSender>& excluded)
{
  kxhelper::BCommand copy(command);
  if (!copy.HasParam(4))
    copy.AddParamUInt(4, 0);
  BroadcastCCommand(MakeMeetingControlCCommand(copy), excluded);
}

void MeetingCommandBroadcaster::AddSender(const boost::shared_ptr<IRemoteSender>& sender)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Senders.emplace_back(sender);
}

void MeetingCommandBroadcaster::RemoveSender(const boost::shared_ptr<IRemoteSender>& sender)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Senders.erase(
      std::remove_if(m_Senders.begin(), m_Senders.end(),
                     [&sender](const boost::weak_ptr<IRemoteSender>& entry) { return entry.lock() == sender; }),
      m_Senders.end());
}

size_t MeetingCommandBroadcaster::GetSenderCount() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Senders.size();
}

namespace
{

kxhelper::CCommand CCommandOf(uint16_t type, const kxhelper::BCommand& command)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  return kxhelper::CCommand(type, bytes.get<1>().get(), bytes.get<0>());
}

} // namespace

kxhelper::CCommand MakeMeetingControlCCommand(kxhelper::BCommand& command)
{
  const auto replay = command.GetParamBool(5);
  if (!(replay.first == 1 && replay.second))
  {
    command.RemoveParam(6);
    command.AddParamBool(6, true);
  }
  return CCommandOf(kxhelper::CMD_MEETING_CONTROL, command);
}

kxhelper::CCommand MakeMeetingAuthenticationCCommand(const kxhelper::BCommand& command)
{
  return CCommandOf(kxhelper::CMD_MEETING_AUTHENTICATION, command);
}

kxhelper::BCommand MakeSubscriptionCommand(uint32_t streamId, const kxhelper::ParticipantIdentifier& participant,
                                           const kxhelper::ParticipantIdentifier& requester, bool subscribed)
{
  kxhelper::BCommand command(3);
  command.SetCommandClass(MeetingCommandClass);
  command.AddParamUInt(3, streamId);
  command.AddParamUInt(4, 0);
  if (requester.GetValue() != 0 && requester != participant)
  {
    command.AddParamUINT64(1, requester.GetValue());
    command.AddParamUINT64(2, participant.GetValue());
  }
  else
  {
    command.AddParamUINT64(1, participant.GetValue());
  }
  command.AddParamBool(100, subscribed);
  return command;
}

kxhelper::BCommand MakeRegistrationCommand(const kxhelper::DataStream& stream)
{
  kxhelper::BCommand command(1);
  command.SetCommandClass(MeetingCommandClass);
  command.AddParamUInt(3, stream.streamId);
  command.AddParamUINT64(1, stream.source.GetValue());
  command.AddParamUInt(100, stream.streamType);
  command.AddParamByte(101, stream.priority);
  command.AddParamBool(102, stream.flag102);
  command.AddParamBool(103, stream.flag103);
  command.AddParamUInt(105, stream.compression);
  command.AddParamBool(106, stream.deferrable);
  command.AddParamBool(104, stream.isPrivate);
  command.AddParamUINT64(107, stream.features);
  command.AddParamBool(110, stream.bucket);
  command.AddParamBool(112, stream.flag112);
  command.AddParamUInt(4, 0);
  return command;
}

} // namespace kxdadivor
