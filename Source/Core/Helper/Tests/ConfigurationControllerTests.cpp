// The configuration controller against a fake secure network: provider registration, the request
// queue (one request at a time, time-outs on the manual clock, requests with nothing to ask
// dropped without holding up the rest), response parsing and delivery, pushes and stopping.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationController.h"
#include "Core/Helper/Configuration/RequestQueue.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/Tests/FakeConfigurationSecureNetwork.h"
#include "TestSupport/FakeIOService.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ConfigurationControllerTests
{

using boost::posix_time::seconds;
using kxconfiguration::ConfigurationController;
using kxconfiguration::DecisionDataValue;
using kxconfiguration::FeatureID;
using kxconfiguration::SettingsList;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;
using zeliotest::FakeConfigurationSecureNetwork;

ByteArrayTuple Bytes(const std::string& text)
{
  return kxhelper::MakeByteArrayTuple(text.data(), text.size());
}

ByteArrayTuple Decision(uint32_t id, int32_t type, const std::optional<int32_t>& number, const std::string& text = "")
{
  BCommand command(1);
  command.AddParamUInt(4, id);
  command.AddParamInt(6, type);
  if (number)
    command.AddParamInt(5, *number);
  else
    command.AddParamUTF8(5, text);
  return command.Serialize();
}

ByteArrayTuple IntDecision(uint32_t id, int32_t value)
{
  return Decision(id, DecisionDataValue::TypeInteger, value);
}

ByteArrayTuple TextDecision(uint32_t id, const std::string& text)
{
  return Decision(id, DecisionDataValue::TypeText, std::nullopt, text);
}

BCommand Response(const std::vector<std::pair<FeatureID, SettingsList>>& features)
{
  BCommand reply(2);
  reply.SetCommandClass(37);
  reply.AddParamUInt(1, 0);
  std::vector<ByteArrayTuple> entries;
  for (const auto& feature : features)
  {
    BCommand entry(1);
    entry.AddParamUInt(1, feature.first);
    entry.AddParamVectorOfByteArray(2, feature.second);
    entries.push_back(entry.Serialize());
  }
  reply.AddParamVectorOfByteArray(2, entries);
  return reply;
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

std::vector<uint32_t> RegisteredFeatures(const BCommand& registration)
{
  const BCommand nested = BCommand::FromByteArray(registration.GetParam(2));
  EXPECT_EQ(nested.GetCommandType(), 8);
  EXPECT_EQ(nested.GetCommandClass(), 37);
  return IdList(nested.GetParam(1));
}

struct Recorder
{
  std::vector<SettingsList> received;
  kxconfiguration::SettingsReceiver Receiver()
  {
    return [this](const SettingsList& settings) { received.push_back(settings); };
  }
};

class ConfigurationControllerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConfigurationController::Create(network, timers, io, seconds(30));
    ConfigurationController::Start();
  }
  void TearDown() override
  {
    ConfigurationController::Stop();
    io->RunAll();
  }

  // Registers with the provider; the fake answers with success.
  void Register()
  {
    ConfigurationController::SetProviderRegistration(true);
    io->RunAll();
  }

  void Answer(const FakeConfigurationSecureNetwork::Sent& request, const BCommand& reply,
              const boost::system::error_code& error = boost::system::error_code())
  {
    request.reply(error, reply);
    io->RunAll();
  }

  std::shared_ptr<FakeConfigurationSecureNetwork> network = std::make_shared<FakeConfigurationSecureNetwork>();
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<zeliotest::FakeIOService> io = boost::make_shared<zeliotest::FakeIOService>();
};

TEST_F(ConfigurationControllerTest, RegistersRequestsAndDeliversTheFeatureSettings)
{
  zeliotest::LogCapture capture(70);
  Recorder recorder;
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(2, 64), TextDecision(1, "x64")});
  ConfigurationController::SetDecisionData(3u, {TextDecision(1, "arm")});
  const auto connection = ConfigurationController::RegisterFeature(0, 5, recorder.Receiver());
  EXPECT_TRUE(connection.connected());
  io->RunAll();
  EXPECT_TRUE(network->SentTo(13).empty()) << "nothing is registered before the wish";

  Register();

  const auto registrations = network->SentTo(13);
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].command.GetCommandType(), 1);
  EXPECT_EQ(registrations[0].command.GetCommandClass(), 19);
  EXPECT_EQ(registrations[0].command.GetParamUInt(1).second, 30u);
  EXPECT_EQ(RegisteredFeatures(registrations[0].command), (std::vector<uint32_t>{5}));

  const auto requests = network->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const BCommand& request = requests[0].command;
  EXPECT_EQ(request.GetCommandType(), 1);
  EXPECT_EQ(request.GetCommandClass(), 37);
  EXPECT_EQ(IdList(request.GetParam(1)), (std::vector<uint32_t>{5}));
  const auto parameters = request.GetParamVectorOfByteArray(2).second;
  ASSERT_EQ(parameters.size(), 2u);
  const BCommand first = BCommand::FromByteArray(parameters[0]);
  const BCommand second = BCommand::FromByteArray(parameters[1]);
  EXPECT_EQ(first.GetCommandType(), 4);
  EXPECT_EQ(first.GetCommandClass(), 37);
  EXPECT_EQ(first.GetParamUInt(1).second, 1u);
  EXPECT_EQ(first.GetParamInt(2).second, 2);
  EXPECT_EQ(first.GetParamUTF8(3).second, "x64") << "session 3's value does not reach session 0";
  EXPECT_EQ(second.GetParamUInt(1).second, 2u);
  EXPECT_EQ(second.GetParamInt(2).second, 1);
  EXPECT_EQ(second.GetParamInt(3), std::make_pair(uint64_t(4), int32_t(64)));
  EXPECT_TRUE(capture.Contains(
      L"ConfigurationControllerImpl::TriggerRequest(): Sending out request for session 0 with features {5}"));

  Answer(requests[0], Response({{5, {Bytes("abc"), Bytes("de")}}, {6, {Bytes("other")}}}));

  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].size(), 2u);
  EXPECT_EQ(recorder.received[0][1].get<0>(), 2u);
  EXPECT_TRUE(capture.Contains(
      L"ConfigurationControllerImpl::ProcessConfigurationResponse(): configuration for session 0 contains 2 features"));
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl::HandleConfiguration(): Ready for next request"));
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl::TriggerRequest(): No more requests in queue"));

  // A second receiver of the same feature hears what was received, once and later, without a
  // request; the registration is not sent again.
  Recorder late;
  ConfigurationController::RegisterFeature(0, 5, late.Receiver());
  EXPECT_TRUE(late.received.empty());
  io->RunAll();
  ASSERT_EQ(late.received.size(), 1u);
  EXPECT_EQ(late.received[0].size(), 2u);
  EXPECT_EQ(network->Requests().size(), 1u);
  EXPECT_EQ(network->SentTo(13).size(), 1u);
}

TEST_F(ConfigurationControllerTest, SessionsWithoutDecisionDataAreNotAskedUntilThereIsSome)
{
  Recorder recorder;
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  Register();
  EXPECT_TRUE(network->Requests().empty());

  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  EXPECT_EQ(network->Requests().size(), 0u) << "sends run on the I/O service";
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 1u);
}

TEST_F(ConfigurationControllerTest, UnansweredRequestTimesOutAndTheNextSessionIsAsked)
{
  zeliotest::LogCapture capture(70);
  Recorder one;
  Recorder two;
  ConfigurationController::RegisterFeature(1, 5, one.Receiver());
  ConfigurationController::RegisterFeature(2, 5, two.Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  Register();
  ASSERT_EQ(network->Requests().size(), 1u);

  timers->Advance(seconds(29));
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 1u) << "still waiting for the answer";

  timers->Advance(seconds(1));
  io->RunAll();
  const auto requests = network->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(capture.ContainsSubstring(L"ConfigurationControllerImpl::HandleRequestTimeout(): no answer"));

  // The answer to the dropped request comes after all: it reaches nobody and takes no turn.
  Answer(requests[0], Response({{5, {Bytes("late")}}}));
  EXPECT_TRUE(one.received.empty());
  EXPECT_EQ(network->Requests().size(), 2u);

  Answer(requests[1], Response({{5, {Bytes("two")}}}));
  EXPECT_EQ(two.received.size(), 1u);
  timers->Advance(seconds(60));
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 2u) << "an answered request does not time out";
}

TEST_F(ConfigurationControllerTest, RequestWithNothingToAskDoesNotHoldUpTheNext)
{
  Recorder one;
  Recorder two;
  auto gone = ConfigurationController::RegisterFeature(1, 5, one.Receiver());
  ConfigurationController::RegisterFeature(2, 6, two.Receiver());
  gone.disconnect();
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  Register();

  const auto requests = network->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(IdList(requests[0].command.GetParam(1)), (std::vector<uint32_t>{6})) << "session 2 is asked at once";
}

TEST_F(ConfigurationControllerTest, FailedAnswersAreLoggedAndTheQueueMovesOn)
{
  struct Case
  {
    const char* name;
    BCommand reply;
    boost::system::error_code error;
    const wchar_t* log;
  };
  BCommand shortResult = Response({{5, {Bytes("x")}}});
  shortResult.AddParam(1, "\0\0", 2);
  BCommand refused = Response({{5, {Bytes("x")}}});
  refused.AddParamUInt(1, 3);
  BCommand otherType = Response({{5, {Bytes("x")}}});
  otherType = BCommand::MergeParams(BCommand(7), otherType, {1, 2, 254});
  const std::vector<Case> cases = {
      {"wrongly sized result",
       shortResult,
       {},
       L"ConfigurationControllerImpl::ProcessConfigurationResponse(): result has 2 bytes instead of 4"},
      {"error code", BCommand(), boost::system::errc::make_error_code(boost::system::errc::timed_out),
       L"ConfigurationControllerImpl::HandleConfiguration(): error "},
      {"non-zero result", refused, {}, nullptr},
      {"another command type", otherType, {}, nullptr},
  };
  zeliotest::LogCapture capture;
  std::vector<Recorder> recorders(cases.size() + 1);
  for (std::size_t session = 0; session <= cases.size(); ++session)
    ConfigurationController::RegisterFeature(static_cast<uint32_t>(session + 1), 5, recorders[session].Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  Register();

  for (std::size_t i = 0; i < cases.size(); ++i)
  {
    const auto requests = network->Requests();
    ASSERT_EQ(requests.size(), i + 1) << cases[i].name;
    Answer(requests.back(), cases[i].reply, cases[i].error);
    EXPECT_TRUE(recorders[i].received.empty()) << cases[i].name;
    if (cases[i].log)
    {
      EXPECT_TRUE(capture.ContainsSubstring(cases[i].log)) << cases[i].name;
    }
  }
  EXPECT_EQ(network->Requests().size(), cases.size() + 1) << "the last session is still asked";
}

TEST_F(ConfigurationControllerTest, PushOfAChangedConfigurationIsAcknowledgedAndAsksAgain)
{
  kxrcmd::AckResult result = kxrcmd::AckNotHandled;
  {
    const auto ack = kxhelper::CRCmdAck::MakeAck([&](kxhelper::RCmdAckContent& content) { result = content.result; });
    network->Push(37, kxconfiguration::SecureNetworkData{BCommand(3), ack});
  }
  EXPECT_EQ(result, kxrcmd::AckSuccess) << "even with no session registered";

  Recorder recorder;
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  Register();
  Answer(network->Requests().at(0), Response({{5, {Bytes("a")}}}));

  network->Push(37, kxconfiguration::SecureNetworkData{BCommand(3), nullptr});
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 2u);

  result = kxrcmd::AckNotHandled;
  {
    const auto ack = kxhelper::CRCmdAck::MakeAck([&](kxhelper::RCmdAckContent& content) { result = content.result; });
    network->Push(37, kxconfiguration::SecureNetworkData{BCommand(4), ack});
  }
  EXPECT_EQ(result, kxrcmd::AckNotHandled) << "other types are not acknowledged";
}

TEST_F(ConfigurationControllerTest, FeatureCountsDecideTheRegisteredFeatures)
{
  zeliotest::LogCapture capture;
  Register();
  const BCommand first = network->SentTo(13).at(0).command;
  EXPECT_TRUE(RegisteredFeatures(first).empty());
  EXPECT_FALSE(BCommand::FromByteArray(first.GetParam(2)).HasParam(1)) << "no features, no parameter 1";

  Recorder recorder;
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  ConfigurationController::RegisterFeature(2, 5, recorder.Receiver());
  ConfigurationController::RegisterFeature(2, 9, recorder.Receiver());
  io->RunAll();
  auto registrations = network->SentTo(13);
  ASSERT_EQ(registrations.size(), 3u) << "only a feature's first registration re-registers";
  EXPECT_EQ(RegisteredFeatures(registrations[2].command), (std::vector<uint32_t>{5, 9}));

  ConfigurationController::UnregisterFeature(5);
  io->RunAll();
  EXPECT_EQ(network->SentTo(13).size(), 3u);
  ConfigurationController::UnregisterFeature(5);
  io->RunAll();
  registrations = network->SentTo(13);
  ASSERT_EQ(registrations.size(), 4u);
  EXPECT_EQ(RegisteredFeatures(registrations[3].command), (std::vector<uint32_t>{9}));

  ConfigurationController::UnregisterFeature(5);
  ConfigurationController::UnregisterFeature(77);
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl::DecrementRegisteredFeateurCount(): count for featureID "
                               L"77 does not exist or is zero"));
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl::DecrementRegisteredFeateurCount(): count for featureID 5 "
                               L"does not exist or is zero"));
}

TEST_F(ConfigurationControllerTest, OnlyChangedDecisionDataAsksAgain)
{
  zeliotest::LogCapture capture;
  Recorder recorder;
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1), TextDecision(2, "de")});
  Register();
  Answer(network->Requests().at(0), Response({{5, {}}}));
  ASSERT_EQ(network->Requests().size(), 1u);

  network->Clear();
  const auto requestsAfter = [&](const std::vector<ByteArrayTuple>& values) {
    ConfigurationController::SetDecisionData(std::nullopt, values);
    io->RunAll();
    const auto requests = network->Requests();
    if (!requests.empty())
      Answer(requests.back(), Response({}));
    network->Clear();
    return requests.size();
  };
  EXPECT_EQ(requestsAfter({IntDecision(1, 1), TextDecision(2, "de")}), 0u) << "the same values";
  EXPECT_EQ(requestsAfter({TextDecision(1, "1")}), 0u) << "a change of type replaces without asking";
  EXPECT_EQ(requestsAfter({Bytes("no command")}), 0u) << "unparsable entries are skipped";
  EXPECT_EQ(requestsAfter({TextDecision(2, "fr")}), 1u);
  EXPECT_EQ(requestsAfter({Decision(3, 7, 1)}), 0u) << "an unknown type is refused";
  EXPECT_TRUE(capture.Contains(L"ConfigurationControllerImpl: UpdateDataInContainer(): Change of decision data type (7 "
                               L"-> 0) not allowed, skipping"));

  // A value of type 0 is kept, and every request fails until it is cleared.
  EXPECT_EQ(requestsAfter({Decision(4, 0, 1)}), 0u);
  EXPECT_TRUE(
      capture.Contains(L"ConfigurationController::MakeParameterList(): Unexpected ValueType, aborting at parameter 4"));
  ConfigurationController::ClearDecisionData(std::nullopt, {4});
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 1u);

  // A registration answered while a request is out queues the sessions behind it.
  ConfigurationController::UnregisterFeature(5);
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  io->RunAll();
  EXPECT_EQ(network->Requests().size(), 1u) << "one request out at a time";
  Answer(network->Requests().at(0), Response({}));
  EXPECT_EQ(network->Requests().size(), 2u);
}

TEST_F(ConfigurationControllerTest, RegistrationErrorKeepsRequestsBack)
{
  zeliotest::LogCapture capture;
  network->answerRegistrations = false;
  Recorder recorder;
  ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  ConfigurationController::SetProviderRegistration(true);
  io->RunAll();
  const auto registration = network->SentTo(13).at(0);
  registration.reply(boost::system::errc::make_error_code(boost::system::errc::connection_refused), BCommand());
  io->RunAll();
  EXPECT_TRUE(capture.ContainsSubstring(L"ConfigurationControllerImpl::HandleProviderRegistrationResponseInternal(): "
                                        L"register failed with error generic:"));
  EXPECT_TRUE(network->Requests().empty());
}

TEST_F(ConfigurationControllerTest, StopUnregistersAndLeavesLateAnswersWithNobody)
{
  Recorder recorder;
  const auto connection = ConfigurationController::RegisterFeature(1, 5, recorder.Receiver());
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  Register();
  const auto pending = network->Requests().at(0);

  ConfigurationController::Stop();
  io->RunAll();
  EXPECT_FALSE(connection.connected());
  const auto sent = network->SentTo(13);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].command.GetCommandType(), 3);
  EXPECT_EQ(sent[1].command.GetCommandClass(), 19);
  EXPECT_EQ(sent[1].command.GetParamUInt(1).second, 30u);
  EXPECT_FALSE(ConfigurationController::HasInstance());
  EXPECT_FALSE(ConfigurationController::RegisterFeature(1, 5, recorder.Receiver()).connected());

  // A new instance is not disturbed by the answers and time-outs of the old one.
  ConfigurationController::Create(network, timers, io, seconds(30));
  Recorder fresh;
  ConfigurationController::RegisterFeature(1, 5, fresh.Receiver());
  Answer(pending, Response({{5, {Bytes("old")}}}));
  timers->Advance(seconds(60));
  EXPECT_TRUE(recorder.received.empty());
  EXPECT_TRUE(fresh.received.empty());
}

TEST(ConfigurationControllerQueue, FullRequestsSwallowFeatureRequests)
{
  kxconfiguration::RequestQueue queue;
  queue.AddFeatureRequest(4, 1);
  queue.AddFeatureRequest(4, 2);
  queue.AddFeatureRequest(6, 1);
  queue.AddSessionRequests({6, 2});
  queue.AddFeatureRequest(2, 9);

  auto next = queue.PopNext();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->GetSessionId(), 2u);
  EXPECT_TRUE(next->IsFullRequest());
  next = queue.PopNext();
  EXPECT_EQ(next->GetSessionId(), 6u);
  EXPECT_TRUE(next->IsFullRequest());
  next = queue.PopNext();
  EXPECT_EQ(next->GetSessionId(), 4u);
  EXPECT_EQ(next->GetFeatures(), (std::set<uint32_t>{1, 2}));
  EXPECT_FALSE(queue.PopNext());
}

TEST(ConfigurationControllerParameters, SessionValuesWinOverGlobalOnes)
{
  kxconfiguration::DecisionDataMap global;
  global[1] = DecisionDataValue::FromText("global");
  global[3] = DecisionDataValue::FromText("");
  kxconfiguration::DecisionDataMap session;
  session[1] = DecisionDataValue::FromInteger(-2);

  const auto list = ConfigurationController::MakeParameterList(session, global);
  ASSERT_EQ(list.size(), 2u);
  const BCommand first = BCommand::FromByteArray(list[0]);
  EXPECT_EQ(first.GetParamInt(2).second, 1);
  EXPECT_EQ(first.GetParamInt(3).second, -2);
  const BCommand second = BCommand::FromByteArray(list[1]);
  EXPECT_EQ(second.GetParamUInt(1).second, 3u);
  EXPECT_TRUE(second.HasParam(3)) << "an empty text gives an empty parameter";
  EXPECT_EQ(second.GetParam(3).get<0>(), 0u);
}

TEST(ConfigurationControllerFacade, DoesNothingWithoutAnInstance)
{
  EXPECT_FALSE(ConfigurationController::HasInstance());
  ConfigurationController::SetProviderRegistration(true);
  ConfigurationController::SetDecisionData(std::nullopt, {IntDecision(1, 1)});
  ConfigurationController::UnregisterFeature(1);
  ConfigurationController::Shutdown();
  ConfigurationController::Stop();
  EXPECT_FALSE(ConfigurationController::RegisterFeature(0, 1, [](const SettingsList&) {}).connected());
}

TEST_F(ConfigurationControllerTest, ShutdownBlocksLaterRegistrations)
{
  ConfigurationController::Shutdown();
  Register();
  EXPECT_TRUE(network->SentTo(13).empty());
}

} // namespace ConfigurationControllerTests
