#pragma once

// A stream's world for the stream tests: the source's remote sender, participants each with a
// remote sender and a prioritized sender over it, the shared command factory and a broadcaster.

#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/Tests/Meeting/FakePrioritizedSender.h"
#include "Core/Network/DadiVor/Tests/Meeting/FakeRemoteSender.h"
#include "Core/Network/DadiVor/Tests/Meeting/MeetingTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

struct StreamParticipant
{
  kxhelper::ParticipantIdentifier id;
  boost::shared_ptr<FakeRemoteSender> remote;
  boost::shared_ptr<FakePrioritizedSender> sender;
};

class StreamTest : public ::testing::Test
{
protected:
  StreamTest()
  {
    description.source = Participant(1);
    description.streamId = 5;
    description.priority = 40;
  }

  StreamParticipant MakeParticipant(uint32_t n)
  {
    StreamParticipant participant;
    participant.id = Participant(n);
    participant.remote = boost::make_shared<FakeRemoteSender>(n);
    participant.sender = boost::make_shared<FakePrioritizedSender>(participant.remote);
    return participant;
  }

  // Types of the meeting commands the sender got, in order.
  static std::vector<int> Types(const FakeRemoteSender& sender)
  {
    std::vector<int> types;
    for (const auto& command : sender.MeetingCommands())
      types.push_back(command.GetCommandType());
    return types;
  }

  kxhelper::DataStream description;
  boost::shared_ptr<FakeRemoteSender> source = boost::make_shared<FakeRemoteSender>(100);
  boost::shared_ptr<kxdadivor::PrioritizedCommandFactory> commandFactory =
      boost::make_shared<kxdadivor::PrioritizedCommandFactory>();
  kxdadivor::MeetingCommandBroadcaster broadcaster;
  const kxhelper::ParticipantIdentifier none = kxhelper::ParticipantIdentifier::Invalid;
};

} // namespace DadiVorTests
