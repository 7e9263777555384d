#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Tests/Meeting/FakeRemoteSender.h"
#include "Core/Network/DadiVor/Tests/Meeting/MeetingTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <thread>

using namespace DadiVorTests;
using kxdadivor::MeetingCommandBroadcaster;

namespace
{

kxhelper::BCommand MeetingCommand(uint8_t type)
{
  kxhelper::BCommand command(type);
  command.SetCommandClass(kxdadivor::MeetingCommandClass);
  return command;
}

} // namespace

TEST(MeetingCommandBroadcaster, ReachesLiveSendersPerEntryExceptTheExcludedOne)
{
  MeetingCommandBroadcaster broadcaster;
  auto a = boost::make_shared<FakeRemoteSender>(1);
  auto b = boost::make_shared<FakeRemoteSender>(2);
  auto gone = boost::make_shared<FakeRemoteSender>(3);
  broadcaster.AddSender(a);
  broadcaster.AddSender(b);
  broadcaster.AddSender(a);
  broadcaster.AddSender(gone);
  gone.reset();

  broadcaster.BroadcastCCommand(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL), nullptr);
  EXPECT_EQ(a->Sent().size(), 2u);
  EXPECT_EQ(b->Sent().size(), 1u);
  EXPECT_EQ(b->CarrierTypes().at(0), kxhelper::CarrierType::BestCarrier);
  // The expired entry stays until RemoveSender with an empty pointer.
  EXPECT_EQ(broadcaster.GetSenderCount(), 4u);

  broadcaster.BroadcastCCommand(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL), a);
  EXPECT_EQ(a->Sent().size(), 2u);
  EXPECT_EQ(b->Sent().size(), 2u);

  broadcaster.RemoveSender(a);
  EXPECT_EQ(broadcaster.GetSenderCount(), 2u);
  broadcaster.RemoveSender(nullptr);
  EXPECT_EQ(broadcaster.GetSenderCount(), 1u);
}

TEST(MeetingCommandBroadcaster, BroadcastAddsErrorZeroOnlyWhenAbsentAndLeavesTheCallersCommand)
{
  MeetingCommandBroadcaster broadcaster;
  auto a = boost::make_shared<FakeRemoteSender>();
  broadcaster.AddSender(a);

  kxhelper::BCommand plain = MeetingCommand(20);
  broadcaster.Broadcast(plain, nullptr);
  kxhelper::BCommand withError = MeetingCommand(20);
  withError.AddParamUInt(4, 7);
  broadcaster.Broadcast(withError, nullptr);

  EXPECT_FALSE(plain.HasParam(4));
  EXPECT_FALSE(plain.HasParam(6));
  const auto sent = a->MeetingCommands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].GetParamUInt(4), std::make_pair(uint64_t(4), uint32_t(0)));
  EXPECT_EQ(sent[1].GetParamUInt(4).second, 7u);
  EXPECT_EQ(a->Sent()[0].type, kxhelper::CMD_MEETING_CONTROL);
}

TEST(MeetingCommandBroadcaster, SendersChangeWhileBroadcastsRun)
{
  MeetingCommandBroadcaster broadcaster;
  auto steady = boost::make_shared<FakeRemoteSender>();
  broadcaster.AddSender(steady);
  std::atomic<bool> stop{false};
  std::thread churn([&]() {
    while (!stop)
    {
      auto passing = boost::make_shared<FakeRemoteSender>();
      broadcaster.AddSender(passing);
      broadcaster.RemoveSender(passing);
    }
  });
  for (int i = 0; i < 2000; ++i)
    broadcaster.BroadcastCCommand(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL), nullptr);
  stop = true;
  churn.join();
  EXPECT_EQ(steady->Sent().size(), 2000u);
}

TEST(MeetingControlCommands, ParameterSixMarksEveryCommandButAReplay)
{
  struct Case
  {
    const char* name;
    int replay; // -1 absent, else the 1-byte value
    bool expectSix;
  };
  const Case cases[] = {{"absent", -1, true}, {"zero", 0, true}, {"true", 1, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    kxhelper::BCommand command = MeetingCommand(1);
    if (c.replay >= 0)
      command.AddParamBool(5, c.replay != 0);
    const kxhelper::CCommand wrapped = kxdadivor::MakeMeetingControlCCommand(command);
    EXPECT_EQ(wrapped.type, kxhelper::CMD_MEETING_CONTROL);
    EXPECT_EQ(command.HasParam(6), c.expectSix);
    kxhelper::BCommand decoded;
    decoded.Deserialize(wrapped.GetData(), wrapped.length);
    EXPECT_EQ(decoded, command);
  }
  // A 4-byte parameter 5 is no 1-byte true.
  kxhelper::BCommand wide = MeetingCommand(1);
  wide.AddParamUInt(5, 1);
  kxdadivor::MakeMeetingControlCCommand(wide);
  EXPECT_TRUE(wide.HasParam(6));

  const kxhelper::CCommand authentication = kxdadivor::MakeMeetingAuthenticationCCommand(MeetingCommand(14));
  EXPECT_EQ(authentication.type, kxhelper::CMD_MEETING_AUTHENTICATION);
}

TEST(MeetingControlCommands, SubscriptionNamesTheRequesterOnlyWhenItIsAnotherOne)
{
  const auto participant = Participant(10);
  struct Case
  {
    const char* name;
    kxhelper::ParticipantIdentifier requester;
    bool twoParticipants;
  };
  const Case cases[] = {{"none", kxhelper::ParticipantIdentifier::Invalid, false},
                        {"self", participant, false},
                        {"other", Participant(11), true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const kxhelper::BCommand command = kxdadivor::MakeSubscriptionCommand(42, participant, c.requester, true);
    EXPECT_EQ(command.GetCommandType(), 3);
    EXPECT_EQ(command.GetCommandClass(), 6);
    EXPECT_EQ(command.GetParamUInt(3).second, 42u);
    EXPECT_EQ(command.GetParamUInt(4), std::make_pair(uint64_t(4), uint32_t(0)));
    EXPECT_TRUE(command.GetParamBool(100).second);
    EXPECT_EQ(command.HasParam(2), c.twoParticipants);
    EXPECT_EQ(command.GetParamUINT64(1).second, (c.twoParticipants ? c.requester : participant).GetValue());
    if (c.twoParticipants)
    {
      EXPECT_EQ(command.GetParamUINT64(2).second, participant.GetValue());
    }
  }
}

TEST(MeetingControlCommands, RegistrationCarriesTheDescription)
{
  kxhelper::DataStream stream;
  stream.source = Participant(3);
  stream.streamId = 9;
  stream.streamType = 4;
  stream.priority = 17;
  stream.flag102 = true;
  stream.compression = 2;
  stream.deferrable = true;
  stream.features = 0x0102030405060708ULL;
  stream.flag112 = true;
  const kxhelper::BCommand command = kxdadivor::MakeRegistrationCommand(stream);
  EXPECT_EQ(command.GetCommandType(), 1);
  EXPECT_EQ(command.GetCommandClass(), 6);
  EXPECT_EQ(command.GetParamUInt(3).second, 9u);
  EXPECT_EQ(command.GetParamUINT64(1).second, stream.source.GetValue());
  EXPECT_EQ(command.GetParamUInt(100).second, 4u);
  EXPECT_EQ(command.GetParamByte(101).second, 17);
  EXPECT_TRUE(command.GetParamBool(102).second);
  EXPECT_FALSE(command.GetParamBool(103).second);
  EXPECT_FALSE(command.GetParamBool(104).second);
  EXPECT_EQ(command.GetParamUInt(105).second, 2u);
  EXPECT_TRUE(command.GetParamBool(106).second);
  EXPECT_EQ(command.GetParamUINT64(107).second, stream.features);
  EXPECT_FALSE(command.GetParamBool(110).second);
  EXPECT_TRUE(command.GetParamBool(112).second);
  EXPECT_EQ(command.GetParamUInt(4), std::make_pair(uint64_t(4), uint32_t(0)));
}
