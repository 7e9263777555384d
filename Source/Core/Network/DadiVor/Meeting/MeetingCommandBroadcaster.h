#pragma once

// The meeting's list of participant senders and the builders of meeting-control commands.
//
// The meeting control broadcasts partly without its main lock, so the list has a small lock of
// its own: a broadcast copies the live senders under it and sends outside it, and a sender added
// or removed meanwhile cannot invalidate the walk.

#include "Core/Network/DadiVor/Meeting/IBroadcaster.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <vector>

namespace kxhelper
{
class DataStream;
class ParticipantIdentifier;
} // namespace kxhelper

namespace kxdadivor
{

class IRemoteSender;

class MeetingCommandBroadcaster : public IBroadcaster
{
public:
  MeetingCommandBroadcaster();
  ~MeetingCommandBroadcaster() override;

  void BroadcastCCommand(const kxhelper::CCommand& command, const boost::shared_ptr<IRemoteSender>& excluded) override;
  // Sends a copy with parameter 4 = 0 added when absent.
  void Broadcast(const kxhelper::BCommand& command, const boost::shared_ptr<IRemoteSender>& excluded) override;

  void AddSender(const boost::shared_ptr<IRemoteSender>& sender);
  // Removes every entry pointing at the sender; an empty sender removes the expired entries.
  void RemoveSender(const boost::shared_ptr<IRemoteSender>& sender);

  // The entries, expired ones included (tests and the meeting report).
  size_t GetSenderCount() const;

private:
  mutable std::mutex m_Lock;
  std::vector<boost::weak_ptr<IRemoteSender>> m_Senders;
};

// Meeting commands are BCommands of class 6.
constexpr uint8_t MeetingCommandClass = 6;

// Sets parameter 6 = true in the command unless parameter 5 is a 1-byte true; a CCommand of
// type 57 over the serialized command.
kxhelper::CCommand MakeMeetingControlCCommand(kxhelper::BCommand& command);
// A CCommand of type 59 over the serialized command, unchanged.
kxhelper::CCommand MakeMeetingAuthenticationCCommand(const kxhelper::BCommand& command);
// Type 3: 3 = stream id, 4 = 0, 1 = participant (or 1 = requester and 2 = participant when the
// requester is non-zero and another one), 100 = subscribed.
kxhelper::BCommand MakeSubscriptionCommand(uint32_t streamId, const kxhelper::ParticipantIdentifier& participant,
                                           const kxhelper::ParticipantIdentifier& requester, bool subscribed);
// Type 1 with the description's fields and 4 = 0.
kxhelper::BCommand MakeRegistrationCommand(const kxhelper::DataStream& stream);

} // namespace kxdadivor
