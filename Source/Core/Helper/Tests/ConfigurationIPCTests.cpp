// The configuration inter-process handler between hubs and the controller: registrations with
// their replies and settings deliveries, disconnects that drop a process's registrations and
// counts, and what another process may and may not ask for.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationController.h"
#include "Core/Helper/Configuration/ConfigurationIPCCommandHandler.h"
#include "Core/Helper/Tests/FakeConfigurationIPCLink.h"
#include "Core/Helper/Tests/FakeConfigurationSecureNetwork.h"
#include "TestSupport/FakeIOService.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ConfigurationIPCTests
{

using kxconfiguration::ConfigurationController;
using kxconfiguration::ConfigurationIPCCommandHandler;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

constexpr uint32_t Session = 9;
constexpr uint32_t ProcessType = 3;

boost::uuids::uuid RegistrationId(unsigned char seed)
{
  boost::uuids::uuid id = boost::uuids::nil_uuid();
  id.data[5] = seed;
  return id;
}

BCommand Action(int32_t action)
{
  BCommand command(ConfigurationIPCCommandHandler::CommandType);
  command.SetCommandClass(ConfigurationIPCCommandHandler::CommandClass);
  command.AddParamInt(1, action);
  return command;
}

BCommand FromProcess(BCommand command, uint32_t processType = ProcessType, uint32_t session = Session)
{
  command.AddParamUInt(2, processType);
  command.AddParamUInt(3, session);
  return command;
}

BCommand Register(uint32_t feature, unsigned char id, uint32_t requestId = 77)
{
  BCommand command = Action(4);
  command.AddParamUInt(4, feature);
  command.AddParamGuid(5, RegistrationId(id));
  command.AddParamUInt(255, requestId);
  return command;
}

BCommand Unregister(unsigned char id, uint32_t feature)
{
  BCommand command = Action(6);
  command.AddParamGuid(4, RegistrationId(id));
  command.AddParamUInt(5, feature);
  return command;
}

BCommand SetDecision(const std::optional<uint32_t>& session)
{
  BCommand value(1);
  value.AddParamUInt(4, 1);
  value.AddParamInt(6, 1);
  value.AddParamInt(5, 42);
  BCommand command = Action(1);
  command.AddParamVectorOfByteArray(4, {value.Serialize()});
  if (session)
    command.AddParamUInt(5, *session);
  return command;
}

std::vector<uint32_t> IdList(const ByteArrayTuple& bytes)
{
  std::vector<uint32_t> ids;
  for (uint64_t offset = 0; offset + 4 <= bytes.get<0>(); offset += 4)
  {
    const unsigned char* p = bytes.get<1>().get() + offset;
    ids.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  return ids;
}

class ConfigurationIPCTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConfigurationController::Create(network, timers, io, boost::posix_time::seconds(30));
    ConfigurationController::Start();
    ConfigurationController::SetProviderRegistration(true);
    io->RunAll();
  }
  void TearDown() override
  {
    ConfigurationController::Stop();
    io->RunAll();
  }

  // The features of the last provider registration.
  std::vector<uint32_t> RegisteredFeatures()
  {
    io->RunAll();
    const auto registrations = network->SentTo(13);
    if (registrations.empty())
      return {};
    return IdList(BCommand::FromByteArray(registrations.back().command.GetParam(2)).GetParam(1));
  }

  // Asks the provider for every session and answers each request with settings for its features.
  void AnswerEverything()
  {
    ConfigurationController::SetDecisionData(std::nullopt, {[] {
                                               BCommand value(1);
                                               value.AddParamUInt(4, 1);
                                               value.AddParamInt(6, 1);
                                               value.AddParamInt(5, 1);
                                               return value.Serialize();
                                             }()});
    io->RunAll();
    for (std::size_t answered = 0; answered < network->Requests().size(); ++answered)
    {
      const auto request = network->Requests()[answered];
      BCommand reply(2);
      reply.SetCommandClass(37);
      reply.AddParamUInt(1, 0);
      std::vector<ByteArrayTuple> entries;
      for (const uint32_t feature : IdList(request.command.GetParam(1)))
      {
        BCommand entry(1);
        entry.AddParamUInt(1, feature);
        entry.AddParamVectorOfByteArray(2, {kxhelper::MakeByteArrayTuple("set", 3)});
        entries.push_back(entry.Serialize());
      }
      reply.AddParamVectorOfByteArray(2, entries);
      request.reply(boost::system::error_code(), reply);
      io->RunAll();
    }
  }

  std::shared_ptr<zeliotest::FakeConfigurationSecureNetwork> network =
      std::make_shared<zeliotest::FakeConfigurationSecureNetwork>();
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<zeliotest::FakeIOService> io = boost::make_shared<zeliotest::FakeIOService>();
  ConfigurationIPCCommandHandler handler;
  zeliotest::FakeConfigurationIPCLink link{handler};
};

TEST_F(ConfigurationIPCTest, OwnHubGetsTheReplyFromTheCallAndSettingsLocally)
{
  const auto result = handler.HandleDirectCommand(Register(5, 1, 77));
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second.GetCommandType(), 110);
  EXPECT_EQ(result.second.GetCommandClass(), 1);
  EXPECT_EQ(result.second.GetParamInt(1).second, 5);
  EXPECT_EQ(result.second.GetParamUInt(250).second, 77u);
  EXPECT_TRUE(link.Local().empty()) << "the reply is not delivered as well";
  EXPECT_TRUE(link.ToProcesses().empty());
  EXPECT_EQ(RegisteredFeatures(), (std::vector<uint32_t>{5}));

  // The same registration again: replied to, not registered twice (one unregistration is enough
  // to take the feature out of the provider registration).
  EXPECT_EQ(handler.ExecuteDirectCommand(Register(5, 1, 78)).GetParamUInt(250).second, 78u);
  EXPECT_EQ(handler.GetRegistrationCount(), 1u);

  AnswerEverything();
  const auto local = link.Local();
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].GetParamInt(1).second, 7);
  EXPECT_EQ(local[0].GetParamUInt(4).second, 5u);
  EXPECT_EQ(local[0].GetParamVectorOfByteArray(5).second.size(), 1u);

  handler.HandleDirectCommand(Unregister(1, 5));
  EXPECT_EQ(RegisteredFeatures(), std::vector<uint32_t>{});
  EXPECT_EQ(handler.GetRegistrationCount(), 0u);
}

TEST_F(ConfigurationIPCTest, ProcessGetsReplyAndSettingsThroughTheLink)
{
  EXPECT_TRUE(link.FromProcess(FromProcess(Register(5, 1, 31)), Session, ProcessType));
  auto sent = link.ToProcesses();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].processType, ProcessType);
  EXPECT_EQ(sent[0].sessionId, Session);
  EXPECT_EQ(sent[0].command.GetParamInt(1).second, 5);
  EXPECT_EQ(sent[0].command.GetParamUInt(250).second, 31u);

  AnswerEverything();
  sent = link.ToProcesses();
  ASSERT_GE(sent.size(), 2u);
  for (std::size_t i = 1; i < sent.size(); ++i)
  {
    EXPECT_EQ(sent[i].command.GetParamInt(1).second, 7);
    EXPECT_EQ(sent[i].command.GetParamUInt(4).second, 5u);
    EXPECT_EQ(sent[i].sessionId, Session);
  }
  EXPECT_TRUE(link.Local().empty());
}

TEST_F(ConfigurationIPCTest, DisconnectDropsTheProcessRegistrationsAndTheirCounts)
{
  zeliotest::LogCapture capture(70);
  link.FromProcess(FromProcess(Register(5, 1)), Session, ProcessType);
  link.FromProcess(FromProcess(Register(6, 2)), Session, ProcessType);
  handler.HandleDirectCommand(Register(6, 3));
  link.FromProcess(FromProcess(Register(5, 4), ProcessType, Session + 1), Session + 1, ProcessType);
  EXPECT_EQ(RegisteredFeatures(), (std::vector<uint32_t>{5, 6}));

  link.Disconnect(Session, ProcessType);

  EXPECT_TRUE(
      capture.Contains(L"ConfigurationIPCCommandHandler::HandleProcessDisconnect(9, 3) removing 2 registrations"));
  EXPECT_EQ(handler.GetRegistrationCount(), 2u);
  EXPECT_EQ(RegisteredFeatures(), (std::vector<uint32_t>{5, 6})) << "others still hold both features";
  link.Disconnect(Session + 1, ProcessType);
  EXPECT_EQ(RegisteredFeatures(), (std::vector<uint32_t>{6}));

  capture.Clear();
  link.Disconnect(Session, ProcessType);
  link.Disconnect(1, 1);
  EXPECT_FALSE(capture.ContainsSubstring(L"HandleProcessDisconnect"));

  // Settings of the dropped registrations reach nobody.
  AnswerEverything();
  for (const auto& sent : link.ToProcesses())
    EXPECT_NE(sent.command.GetParamInt(1).second, 7);
}

TEST_F(ConfigurationIPCTest, UnregisteringTwiceDoesNotLowerTheCountAgainOnDisconnect)
{
  zeliotest::LogCapture capture;
  link.FromProcess(FromProcess(Register(5, 1)), Session, ProcessType);
  link.FromProcess(FromProcess(Unregister(1, 5)), Session, ProcessType);
  EXPECT_EQ(RegisteredFeatures(), std::vector<uint32_t>{});
  link.Disconnect(Session, ProcessType);
  EXPECT_FALSE(capture.ContainsSubstring(L"does not exist or is zero"));
}

TEST_F(ConfigurationIPCTest, OwnHubUnregisteringAnUnknownIdStillLowersTheFeatureCount)
{
  zeliotest::LogCapture capture;
  handler.HandleDirectCommand(Unregister(9, 8));
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl::DecrementRegisteredFeateurCount(): count for featureID 8 "
                               L"does not exist or is zero"));
}

TEST_F(ConfigurationIPCTest, ProcessesMayOnlyTouchWhatIsTheirs)
{
  handler.HandleDirectCommand(Register(5, 1));
  BCommand registration = Action(3);
  registration.AddParamBool(4, false);
  BCommand forget = Action(8);
  forget.AddParamUInt(4, Session);
  const std::vector<std::pair<const char*, BCommand>> refused = {
      {"provider registration", FromProcess(registration)},
      {"forget a session", FromProcess(forget)},
      {"global decision data", FromProcess(SetDecision(std::nullopt))},
      {"another session's decision data", FromProcess(SetDecision(Session + 1))},
      {"registering as another process type", FromProcess(Register(6, 2), ProcessType + 1)},
      {"registering for another session", FromProcess(Register(6, 2), ProcessType, Session + 1)},
      {"registering without an id",
       [] {
         BCommand command = FromProcess(Action(4));
         command.AddParamUInt(4, 6);
         return command;
       }()},
      {"unregistering another's registration", FromProcess(Unregister(1, 5))},
  };
  for (const auto& entry : refused)
  {
    zeliotest::LogCapture capture;
    EXPECT_TRUE(link.FromProcess(entry.second, Session, ProcessType)) << entry.first;
    EXPECT_TRUE(capture.ContainsSubstring(L"ConfigurationIPCCommandHandler::HandleNetworkIPCCommand(): refused action"))
        << entry.first;
  }
  EXPECT_EQ(RegisteredFeatures(), (std::vector<uint32_t>{5})) << "the own hub's registration stands, nothing was added";
  EXPECT_EQ(handler.GetRegistrationCount(), 1u);
  EXPECT_TRUE(network->Requests().empty()) << "no decision data was taken";

  zeliotest::LogCapture capture;
  EXPECT_TRUE(link.FromProcess(FromProcess(SetDecision(Session)), Session, ProcessType));
  EXPECT_FALSE(capture.ContainsSubstring(L"refused"));
}

TEST_F(ConfigurationIPCTest, CommandsWithoutOrWithUnknownActions)
{
  zeliotest::LogCapture capture;
  BCommand noAction(110);
  const auto none = handler.HandleDirectCommand(noAction);
  EXPECT_TRUE(none.first);
  EXPECT_EQ(none.second, BCommand());

  EXPECT_FALSE(handler.HandleDirectCommand(Action(7)).first);
  EXPECT_FALSE(link.FromProcess(Action(5), Session, ProcessType));
  EXPECT_TRUE(capture.Contains(
      L"ConfigurationIPCCommandHandler::HandleDirectCommand(): Received command with unexpected action type: 7"));

  // A provider switch whose value is not exactly one byte switches it off.
  BCommand twoBytes = Action(3);
  twoBytes.AddParam(4, "\x01\x01", 2);
  EXPECT_TRUE(handler.HandleDirectCommand(twoBytes).first);
  handler.HandleDirectCommand(Register(5, 1));
  EXPECT_EQ(network->SentTo(13).size(), 1u) << "not registered any more, so nothing is sent";
}

} // namespace ConfigurationIPCTests
