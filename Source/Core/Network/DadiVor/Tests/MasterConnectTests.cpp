// The master request's handler over a recording session: the request it sends, the response
// parsing of the worked examples, the 18-second time-out on the manual clock and the single
// delivery of a result.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/MasterRequests/MasterCommand.h"
#include "Core/Helper/MasterRequests/MasterResponse.h"
#include "Core/Helper/Proxy/ProxyOptions.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Settings/SettingsKeyTables.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"
#include "Core/Network/DadiVor/MasterConnect/CProcessCommandHandlerMasterConnect.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace DadiVorTests
{

namespace
{

using Handler = kxdadivor::CProcessCommandHandlerMasterConnect;

class MasterSession : public FakeRemoteSession
{
public:
  MasterSession()
    : FakeRemoteSession(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MasterConnect, 61)
  {
  }
  void DisconnectAndEndSession(int32_t reason) override { disconnects.push_back(reason); }
  void EndCarriers(bool forced) override { endedForced.push_back(forced); }
  bool IsRouterCarrierEnding() const override { return ending; }

  std::vector<int32_t> disconnects;
  std::vector<bool> endedForced;
  bool ending = false;
};

struct Results
{
  void operator()(const kxhelper::MasterResponse& response)
  {
    std::lock_guard<std::mutex> lock(mutex);
    codes.push_back(response.ErrorCode);
    texts.push_back(response.Text);
  }
  size_t Count()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return codes.size();
  }
  std::mutex mutex;
  std::vector<int32_t> codes;
  std::vector<std::wstring> texts;
};

class MasterConnectTest : public testing::Test
{
protected:
  MasterConnectTest()
  {
    kxdadivor::SetAsioSettings(settings);
    settings->SetInt(L"ClientID", 1000);
    settings->SetInt(kxhelper::SettingsKeys::ClientIC, 77);
    settings->SetWString(kxhelper::SettingsKeys::Version, L"15.2");
  }
  ~MasterConnectTest() override { kxdadivor::SetAsioSettings(nullptr); }

  std::unique_ptr<Handler> MakeHandler(const kxhelper::MasterCommand& command)
  {
    return std::make_unique<Handler>(
        *session, [this](const kxhelper::MasterResponse& r) { results(r); }, command, timers);
  }
  std::string SentText(size_t index = 0) const
  {
    const auto sent = session->GetSent();
    const kxhelper::CCommand& command = sent.at(index).command;
    return std::string(command.GetData(), command.GetData() + command.length);
  }
  // Runs the strand's queue until the results reach the count.
  void WaitForResults(size_t count)
  {
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return results.Count() >= count; }));
  }

  boost::shared_ptr<kxdadivor::AsioSettings> settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<MasterSession> session = boost::make_shared<MasterSession>();
  Results results;
};

kxhelper::CCommand Response(uint16_t type, const std::string& text)
{
  return kxhelper::CCommand(type, text.data(), text.size());
}

} // namespace

TEST(MasterResponseParsing, WorkedExamples)
{
  struct Case
  {
    std::string payload;
    bool wellFormed;
    int32_t code;
    std::wstring text;
    std::string data;
  };
  const Case cases[] = {
      {"0@", true, 0, L"", ""},
      {"42@abc&Binary=xyz", true, 42, L"abc", "xyz"},
      {"a1@abc", true, 100, L"", ""},
      {"@abc", true, 100, L"", ""},
      {"12 @abc", true, 100, L"", ""},
      {"99999999999@abc", true, 100, L"", ""},
      {"abc", false, 100, L"", ""},
      {"", false, 100, L"", ""},
      // Split at the last separator.
      {"7@a&Binary=b&Binary=cd", true, 7, L"a&Binary=b", "cd"},
      {"-3@x@y", true, -3, L"x@y", ""},
      {"5@ok\xff\xfe!", true, 5, L"ok!", ""},
      {"5@&Binary=", true, 5, L"", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.payload);
    kxhelper::MasterResponse response;
    EXPECT_EQ(Handler::ParseMasterResponse(reinterpret_cast<const unsigned char*>(c.payload.data()), c.payload.size(),
                                           response),
              c.wellFormed);
    EXPECT_EQ(response.ErrorCode, c.code);
    EXPECT_EQ(response.Text, c.text);
    EXPECT_EQ(std::string(response.Data.get(), response.Data.get() + response.DataLength), c.data);
  }
}

TEST(MasterConnect, DefaultPortsAndKindsWithoutConnection)
{
  const std::pair<int32_t, uint16_t> ports[] = {{1, 5938}, {2, 80}, {3, 843}, {4, 443}, {5, 5937},
                                                {6, 5936}, {7, 0},  {8, 80},  {9, 0},   {-1, 0}};
  for (const auto& port : ports)
    EXPECT_EQ(Handler::GetDefaultPort(port.first), port.second) << port.first;

  // Kinds that make no connection fail the request with "no connection", later, never silently.
  Handler::SetCarrierProducersFactory([](kxdadivor::IRemoteSession&) { return nullptr; });
  Results results;
  const int32_t kinds[] = {0, 3, 6, 7, 9, -1};
  for (const int32_t kind : kinds)
    EXPECT_FALSE(Handler::CreateMasterConnect(std::ref(results), kxhelper::MasterCommand(), &kind, boost::none, false));
  EXPECT_FALSE(Handler::CreateMasterConnect(std::ref(results), kxhelper::MasterCommand(), nullptr, boost::none, false));
  Handler::SetCarrierProducersFactory(nullptr);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return results.Count() == std::size(kinds) + 1; }));
  for (const int32_t code : results.codes)
    EXPECT_EQ(code, Handler::ResultNoConnection);
}

TEST_F(MasterConnectTest, RequestCarriesTheCallersAndOwnParametersAndTheAttachment)
{
  kxhelper::MasterCommand command;
  command.SetParam(L"f", L"login");
  command.SetParam(L"IC", L"5");
  const char attachment[] = {'\x01', '\x00', '\x02'};
  command.SetData(attachment, sizeof attachment);
  const auto handler = MakeHandler(command);
  handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);

  ASSERT_EQ(session->GetSent().size(), 1u);
  EXPECT_EQ(session->GetSent()[0].command.type, kxhelper::CMD_MASTERCOMMAND);
  EXPECT_EQ(session->GetSent()[0].carrierType, kxhelper::CarrierType::BestCarrier);
  // The caller's "IC" stays; the keys are sorted.
  EXPECT_EQ(SentText(), std::string("f=login&ic=5&id=1000&v=15.2&Binary=\x01\x00\x02", 38));
  EXPECT_EQ(timers->PendingWaitCount(), 1u);
}

TEST_F(MasterConnectTest, ResponseIsDeliveredOnceAndEndsTheSession)
{
  zeliotest::LogCapture capture;
  const auto handler = MakeHandler(kxhelper::MasterCommand());
  handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);
  handler->ReceivedMasterResponse(Response(kxhelper::CMD_MASTERRESPONSE, "0@done"));
  EXPECT_EQ(session->disconnects, std::vector<int32_t>{11});
  ASSERT_EQ(results.Count(), 1u);
  EXPECT_EQ(results.codes[0], 0);
  EXPECT_EQ(results.texts[0], L"done");
  EXPECT_TRUE(capture.Contains(
      L"CProcessCommandHandlerMasterConnect[61]::ReceivedMasterResponse(): Received MasterCommand done"));

  // Neither the time-out nor a late response nor the session's end reach the caller again.
  timers->Advance(boost::posix_time::seconds(20));
  handler->ReceivedMasterResponse(Response(kxhelper::CMD_MASTERRESPONSE, "3@late"));
  handler->RemoteSessionEnded(nullptr, false);
  EXPECT_EQ(results.Count(), 1u);
  EXPECT_EQ(session->disconnects.size(), 2u);
  EXPECT_TRUE(session->endedForced.empty());
}

TEST_F(MasterConnectTest, NoAnswerWithinEighteenSecondsTimesOut)
{
  zeliotest::LogCapture capture;
  const auto handler = MakeHandler(kxhelper::MasterCommand());
  handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);
  timers->Advance(boost::posix_time::microseconds(Handler::CommandTimeoutMicroseconds - 1));
  EXPECT_EQ(results.Count(), 0u);
  timers->Advance(boost::posix_time::microseconds(1));
  WaitForResults(1);
  EXPECT_EQ(results.codes[0], Handler::ResultTimeout);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return session->endedForced.size() == 1; }));
  EXPECT_TRUE(session->endedForced[0]);
  EXPECT_TRUE(capture.Contains(
      L"CProcessCommandHandlerMasterConnect[61]::HandleMasterCommandTimeout(): MasterCommand timed out"));

  // A late response still ends the session but finds no callback.
  handler->ReceivedMasterResponse(Response(kxhelper::CMD_MASTERRESPONSE, "0@late"));
  EXPECT_EQ(session->disconnects, std::vector<int32_t>{11});
  EXPECT_EQ(results.Count(), 1u);
}

TEST_F(MasterConnectTest, ConnectFailureEndingSessionAndWrongResponses)
{
  zeliotest::LogCapture capture;
  {
    const auto handler = MakeHandler(kxhelper::MasterCommand());
    handler->HandleMasterConnect(kxdadivor::ConnectResult::Failed, false, session);
    EXPECT_EQ(results.codes.back(), Handler::ResultNoConnection);
    EXPECT_TRUE(capture.ContainsSubstring(L"CProcessCommandHandlerMasterConnect[61]::HandleMasterConnect(): "
                                          L"MasterConnect to "));
  }
  {
    // Already ending at connect time: nothing is sent, the end says 11.
    session->ending = true;
    const auto handler = MakeHandler(kxhelper::MasterCommand());
    handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);
    EXPECT_TRUE(session->GetSent().empty());
    EXPECT_EQ(results.Count(), 1u);
    EXPECT_TRUE(capture.Contains(
        L"CProcessCommandHandlerMasterConnect[61]::HandleMasterConnect(): RemoteSession is already ending"));
    handler->CancelTimers();
    handler->RemoteSessionEnded(nullptr, false);
    EXPECT_EQ(results.codes.back(), Handler::ResultSessionEnded);
    session->ending = false;
  }
  {
    const auto handler = MakeHandler(kxhelper::MasterCommand());
    handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);
    handler->ReceivedMasterResponse(Response(kxhelper::CMD_MASTERRESPONSE, "no at sign"));
    EXPECT_EQ(results.codes.back(), Handler::ResultUnreadable);
    EXPECT_TRUE(capture.Contains(
        L"CProcessCommandHandlerMasterConnect[61]::ReceivedMasterResponse(): Wrong MasterResponse: no at sign"));
    EXPECT_EQ(timers->PendingWaitCount(), 0u);
  }
}

TEST_F(MasterConnectTest, EncryptionIsNeverSkipped)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  ASSERT_FALSE(Handler::GetMasterEncryption());
  {
    // Asked to encrypt before the encryption object exists: nothing goes out in clear.
    const auto handler = MakeHandler(kxhelper::MasterCommand());
    handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, true, session);
    EXPECT_TRUE(session->GetSent().empty());
    EXPECT_EQ(results.codes.back(), Handler::ResultCryptoFailed);
    EXPECT_EQ(session->disconnects, std::vector<int32_t>{11});
    EXPECT_TRUE(
        capture.Contains(L"CProcessCommandHandlerMasterConnect[61]::HandleMasterConnect(): EncryptAndSign() failed!"));
  }
  {
    // An encrypted answer that cannot be decrypted is refused the same way.
    const auto handler = MakeHandler(kxhelper::MasterCommand());
    handler->HandleMasterConnect(kxdadivor::ConnectResult::Connected, false, session);
    handler->ReceivedMasterResponse(Response(kxhelper::CMD_MASTERRESPONSE_ENCRYPTED, "0@forged"));
    EXPECT_EQ(results.codes.back(), Handler::ResultCryptoFailed);
    EXPECT_TRUE(capture.Contains(
        L"CProcessCommandHandlerMasterConnect[61]::ReceivedMasterResponse(): DecryptAndVerifySign() failed!"));
  }
  // The key choice follows the local setting only: no command or container may change it.
  for (const auto source :
       {kxhelper::SettingsWriteSource::Command, kxhelper::SettingsWriteSource::InterProcessContainer})
    EXPECT_FALSE(settings->IsWritableFrom(source, kxhelper::SettingsKeys::UseTestMasterKeys));
  Handler::InitMasterEncryption();
  EXPECT_TRUE(Handler::GetMasterEncryption());
}

} // namespace DadiVorTests
