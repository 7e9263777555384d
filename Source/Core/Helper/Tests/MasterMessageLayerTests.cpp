#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ServerMessages/CMessageLayer.h"
#include "Core/Helper/ServerMessages/MasterMessageServices.h"
#include "Core/Helper/ServerMessages/TrayNotificationSignal.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Tests/FakeAutoUpdateNotifier.h"
#include "Core/Helper/Tests/FakeInterProcessBase.h"
#include "Core/Helper/Tests/FakeKeepAliveConnectionObserver.h"
#include "Core/Helper/Tests/FakeMessageBox.h"
#include "Core/Helper/Tests/FakeSharedUtilities.h"
#include "Core/Helper/Tests/FakeTrayNotificationHandler.h"
#include "Core/Helper/Tests/MasterMessageTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace MasterMessageLayerTestsDetail
{

using kxgui::CMessageLayer;
using kxhelper::CButtonPropertiesType;
using mastermessagetest::ButtonEntry;
using mastermessagetest::Reply;

class MasterMessageLayer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    settings = std::make_shared<kxhelper::Settings>(L"client", 0x1);
    Declare(L"ClientIdOfSession", int32_t(0), kxhelper::PropertyFlag::TypeInt);
    Declare(L"ClientIC", int32_t(0), kxhelper::PropertyFlag::TypeInt);
    Declare(L"Is_Logged_In", false, kxhelper::PropertyFlag::TypeBool);
    Declare(L"Version", std::wstring(), kxhelper::PropertyFlag::TypeString);
    Set(L"ClientIdOfSession", int32_t(123456789));
    Set(L"ClientIC", int32_t(77));
    Set(L"Version", std::wstring(L"15.1"));

    kxgui::MasterMessageServices services;
    services.settings = settings;
    services.interProcess = ipc;
    services.utilities = utilities;
    services.messageBoxFactory = boxes;
    services.messageBoxHandler = handler;
    services.autoUpdateNotifier = updater;
    services.createKeepAliveObserver = [this](const std::shared_ptr<kxhelper::ISettings>&) {
      return std::make_unique<FakeKeepAliveConnectionObserver>(keepAliveConnected, &keepAliveAlive);
    };
    CMessageLayer::SetServices(services);
  }

  template <typename T>
  void Declare(const std::wstring& key, const T& value, uint32_t type)
  {
    if (!settings->HasProperty(key))
      settings->AddProperty(key, value, kxhelper::PropertyFlag::Make(type, 0x1));
  }
  template <typename T>
  void Set(const std::wstring& key, const T& value)
  {
    settings->SetValue(key, value, true, kxhelper::ChangedByLogic);
  }

  // Delivers a reply to the request sent last.
  void Answer(const kxhelper::BCommand& reply)
  {
    ASSERT_FALSE(ipc->sent.empty());
    ipc->sent.back().callback(reply, kxclientbase::BCommandCallback::Reply);
  }

  void Store(Reply reply)
  {
    reply.mode = 1;
    CMessageLayer::SaveBCommand(reply.Build());
    ASSERT_TRUE(CMessageLayer::IsMessageAvailable(static_cast<int>(reply.id)));
  }

  std::shared_ptr<kxhelper::Settings> settings;
  std::shared_ptr<FakeInterProcessBase> ipc = std::make_shared<FakeInterProcessBase>();
  std::shared_ptr<FakeSharedUtilities> utilities = std::make_shared<FakeSharedUtilities>();
  std::shared_ptr<FakeMessageBoxFactory> boxes = std::make_shared<FakeMessageBoxFactory>();
  std::shared_ptr<FakeMessageBoxHandler> handler = std::make_shared<FakeMessageBoxHandler>();
  std::shared_ptr<FakeAutoUpdateNotifier> updater = std::make_shared<FakeAutoUpdateNotifier>();
  bool keepAliveConnected = false;
  int keepAliveAlive = 0;
};

TEST_F(MasterMessageLayer, RequestCarriesTheClientFacts)
{
  utilities->language = L"fr";
  CMessageLayer::AcquireMessageFromMaster(41, false);
  ASSERT_EQ(1u, ipc->sent.size());
  const auto& sent = ipc->sent[0];
  EXPECT_EQ(38, sent.command.GetCommandType());
  EXPECT_EQ(3, sent.command.GetCommandClass());
  EXPECT_EQ(41u, sent.command.GetParamUInt(1).second);
  EXPECT_EQ(L"fr", sent.command.GetParamString(2).second);
  EXPECT_TRUE(sent.command.HasParam(3));
  EXPECT_LE(sent.command.GetParamString(3).second.size(), 2u);
  EXPECT_EQ(123456789u, sent.command.GetParamUInt(4).second);
  EXPECT_EQ(L"15.1", sent.command.GetParamString(5).second);
  EXPECT_TRUE(sent.command.HasParam(6));
  EXPECT_EQ(1u, sent.destinationMask);
  EXPECT_EQ(10u, sent.timeoutSeconds);
  EXPECT_FALSE(sent.connectedOnly);
  EXPECT_TRUE(sent.callback);
}

TEST_F(MasterMessageLayer, NoClientIdSendsNothing)
{
  zeliotest::LogCapture capture;
  Set(L"ClientIdOfSession", int32_t(0));
  CMessageLayer::AcquireMessageFromMaster(41, true);
  EXPECT_TRUE(ipc->sent.empty());
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::AcquireMessageFromMaster: no Kestrix ID"));
}

TEST_F(MasterMessageLayer, ForceRequestsAgainAndHidesTheOldRecord)
{
  Reply reply;
  reply.id = 20;
  reply.displayType = 5;
  reply.text = L"config";
  CMessageLayer::AcquireMessageFromMaster(20, false);
  Answer(reply.Build());
  EXPECT_EQ(L"config", CMessageLayer::GetMessageText(20));

  CMessageLayer::AcquireMessageFromMaster(20, false);
  EXPECT_EQ(1u, ipc->sent.size());
  CMessageLayer::AcquireMessageFromMaster(20, true);
  EXPECT_EQ(2u, ipc->sent.size());
  EXPECT_FALSE(CMessageLayer::IsMessageAvailable(20));
  EXPECT_EQ(L"", CMessageLayer::GetMessageText(20));
  reply.text = L"new";
  Answer(reply.Build());
  EXPECT_EQ(L"new", CMessageLayer::GetMessageText(20));
}

TEST_F(MasterMessageLayer, RepliesThatStoreNothing)
{
  zeliotest::LogCapture capture;
  const kxhelper::BCommand empty;
  CMessageLayer::DisplayBCommandMessage(empty, kxclientbase::BCommandCallback::Cancelled);
  CMessageLayer::DisplayBCommandMessage(empty, kxclientbase::BCommandCallback::Timeout);
  CMessageLayer::DisplayBCommandMessage(empty, kxclientbase::BCommandCallback::Reply);
  Reply invalid;
  invalid.id = 21;
  invalid.displayType = 3;
  CMessageLayer::DisplayBCommandMessage(invalid.Build(), kxclientbase::BCommandCallback::Reply);
  Reply oddMode;
  oddMode.id = 22;
  oddMode.mode = 7;
  CMessageLayer::DisplayBCommandMessage(oddMode.Build(), kxclientbase::BCommandCallback::Reply);
  Reply noMode;
  noMode.id = 23;
  noMode.hasMode = false;
  CMessageLayer::DisplayBCommandMessage(noMode.Build(), kxclientbase::BCommandCallback::Reply);

  EXPECT_TRUE(capture.Contains(L"CMessageLayer::DisplayBCommandMessage: canceled"));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::DisplayBCommandMessage: Timeout for master message."));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::DisplayBCommandMessage: Message id not set"));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::DisplayBCommandMessage: Invalid message. Message ID 21"));
  EXPECT_TRUE(
      capture.Contains(L"CMessageLayer::DisplayBCommandMessage: Invalid message mode 7 for Master message 22."));
  for (int id : {21, 22, 23})
    EXPECT_FALSE(CMessageLayer::IsMessageAvailable(id)) << id;
  EXPECT_TRUE(boxes->created.empty());
}

TEST_F(MasterMessageLayer, ModeTwoShowsWithoutStoring)
{
  Reply reply;
  reply.id = 24;
  reply.mode = 2;
  reply.text = L"Your id @@id@@";
  CMessageLayer::DisplayBCommandMessage(reply.Build(), kxclientbase::BCommandCallback::Reply);
  ASSERT_EQ(1u, boxes->created.size());
  EXPECT_TRUE(boxes->created[0]->shown);
  EXPECT_EQ(L"Your id 123456789", boxes->created[0]->message);
  EXPECT_FALSE(CMessageLayer::IsMessageAvailable(24));

  reply.noImmediateDisplay = true;
  CMessageLayer::DisplayBCommandMessage(reply.Build(), kxclientbase::BCommandCallback::Reply);
  EXPECT_EQ(1u, boxes->created.size());
}

TEST_F(MasterMessageLayer, InvalidSaveStaysStoredButUnavailable)
{
  zeliotest::LogCapture capture;
  CMessageLayer::SaveBCommand(kxhelper::BCommand());
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::SaveBCommand: Message id was not set."));
  Reply reply;
  reply.id = 25;
  reply.displayType = 5;
  reply.text = L"";
  int calls = 0;
  auto connection = CMessageLayer::RegisterForMasterMessage([&calls](int) { ++calls; }, 25, false);
  CMessageLayer::SaveBCommand(reply.Build());
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::SaveBCommand: Message with id 25 was invalid"));
  EXPECT_FALSE(CMessageLayer::IsMessageAvailable(25));
  EXPECT_EQ(0, calls);
  connection.disconnect();
}

TEST_F(MasterMessageLayer, ObserversHearOfEachValidSave)
{
  Reply reply;
  reply.id = 43;
  reply.displayType = 5;
  reply.text = L"https://tool.example/";
  std::vector<std::wstring> seen;
  // Observers may read the store from within the call.
  auto first = CMessageLayer::RegisterForMasterMessage(
      [&seen](int id) { seen.push_back(CMessageLayer::GetMessageText(id)); }, 43, true);
  EXPECT_EQ(1u, ipc->sent.size());
  EXPECT_TRUE(seen.empty());
  Answer(reply.Build());
  EXPECT_EQ(std::vector<std::wstring>{L"https://tool.example/"}, seen);

  int late = 0;
  auto second = CMessageLayer::RegisterForMasterMessage([&late](int) { ++late; }, 43, true);
  EXPECT_EQ(1, late);
  EXPECT_EQ(1u, ipc->sent.size());
  CMessageLayer::SaveBCommand(reply.Build());
  EXPECT_EQ(2, late);
  EXPECT_EQ(2u, seen.size());
  second.disconnect();
  CMessageLayer::SaveBCommand(reply.Build());
  EXPECT_EQ(2, late);
  first.disconnect();
}

TEST_F(MasterMessageLayer, ConnectionResultsRequestFollowUps)
{
  CMessageLayer::OnConnectionResult(0);
  CMessageLayer::OnConnectionResult(10802);
  EXPECT_TRUE(ipc->sent.empty());
  CMessageLayer::OnConnectionResult(5);
  ASSERT_EQ(2u, ipc->sent.size());
  // No edition is set here, so not the meeting edition.
  EXPECT_EQ(6u, ipc->sent[0].command.GetParamUInt(1).second);
  EXPECT_EQ(14u, ipc->sent[1].command.GetParamUInt(1).second);
}

TEST_F(MasterMessageLayer, InitRequestsWhenLoggedInAndShutdownReleasesTheObserver)
{
  keepAliveConnected = true;
  Set(L"Is_Logged_In", true);
  auto tray = std::make_shared<FakeTrayNotificationHandler>();
  CMessageLayer::Init(tray, nullptr, nullptr);
  EXPECT_EQ(1, keepAliveAlive);
  // Once from the observer's immediate call and once from the logged-in test.
  EXPECT_EQ(4u, ipc->sent.size());
  EXPECT_NE(nullptr, tray->connected);
  CMessageLayer::Shutdown();
  EXPECT_EQ(0, keepAliveAlive);
  CMessageLayer::Shutdown();
}

TEST_F(MasterMessageLayer, InitWithGoneTrayHandlerAndNoLoginRequestsNothing)
{
  std::weak_ptr<kxshared::ITrayNotificationHandler> gone;
  {
    auto tray = std::make_shared<FakeTrayNotificationHandler>();
    gone = tray;
  }
  CMessageLayer::Init(gone, nullptr, nullptr);
  EXPECT_TRUE(ipc->sent.empty());
  CMessageLayer::Shutdown();
}

// Display.

TEST_F(MasterMessageLayer, ShowResultsAndFallback)
{
  zeliotest::LogCapture capture;
  EXPECT_EQ(CMessageLayer::InvalidId, CMessageLayer::ShowMessageFromID(0, {}, {}));
  EXPECT_EQ(CMessageLayer::InvalidId, CMessageLayer::ShowMessageFromID(55, {}, {}));
  EXPECT_TRUE(capture.Contains(L"MessageLayer.ShowMessageFromID: invalid message ID 55"));
  EXPECT_EQ(CMessageLayer::NotAvailable, CMessageLayer::ShowMessageFromID(30, {}, {}));
  EXPECT_TRUE(CMessageLayer::NeedsFallback(CMessageLayer::InvalidId));
  EXPECT_TRUE(CMessageLayer::NeedsFallback(CMessageLayer::NotAvailable));
  EXPECT_FALSE(CMessageLayer::NeedsFallback(CMessageLayer::Shown));
  EXPECT_FALSE(CMessageLayer::NeedsFallback(CMessageLayer::NotShown));

  Reply reply;
  reply.id = 30;
  Store(reply);
  EXPECT_EQ(CMessageLayer::Shown, CMessageLayer::ShowMessageFromID(30, {}, {}));
  reply.displayType = 5;
  reply.id = 31;
  Store(reply);
  EXPECT_EQ(CMessageLayer::NotShown, CMessageLayer::ShowMessageFromID(31, {}, {}));
}

TEST_F(MasterMessageLayer, TargetsDecideWhoSeesTheMessage)
{
  Reply never;
  never.id = 32;
  never.target = 1;
  Store(never);
  EXPECT_EQ(CMessageLayer::NotShown, CMessageLayer::ShowMessageFromID(32, {}, {}));

  Reply privileged;
  privileged.id = 33;
  privileged.target = 2;
  Store(privileged);
  ipc->peerPrivileged = true;
  EXPECT_EQ(CMessageLayer::Shown, CMessageLayer::ShowMessageFromID(33, {}, {}));
  EXPECT_EQ(1u, boxes->created.size());
}

TEST_F(MasterMessageLayer, NoHandlerMeansNotShown)
{
  kxgui::MasterMessageServices services;
  services.settings = settings;
  services.messageBoxFactory = boxes;
  CMessageLayer::SetServices(services);
  Reply reply;
  reply.id = 35;
  Store(reply);
  EXPECT_EQ(CMessageLayer::NotShown, CMessageLayer::ShowMessageFromID(35, {}, {}));
  ASSERT_EQ(1u, boxes->created.size());
  EXPECT_FALSE(boxes->created[0]->shown);
}

TEST_F(MasterMessageLayer, DontShowAgainIsHonoured)
{
  Reply reply;
  reply.id = 12;
  reply.dontShow = true;
  Store(reply);
  EXPECT_EQ(CMessageLayer::Shown, CMessageLayer::ShowMessageFromID(12, {}, {}));
  ASSERT_EQ(1u, boxes->created.size());
  EXPECT_EQ(L"MsgBoxDontShow\\ML12", boxes->created[0]->dontShowAgainKey);

  Declare(L"MsgBoxDontShow\\ML12", false, kxhelper::PropertyFlag::TypeBool);
  Set(L"MsgBoxDontShow\\ML12", true);
  EXPECT_EQ(CMessageLayer::NotShown, CMessageLayer::ShowMessageFromID(12, {}, {}));
  EXPECT_EQ(1u, boxes->created.size());
}

TEST_F(MasterMessageLayer, PlaceholdersReplaceTheFirstOccurrenceCallerFirst)
{
  Reply reply;
  reply.id = 36;
  reply.text = L"@@id@@ and @@id@@, @@ic@@ @@lng@@ @@version@@";
  reply.title = L"@@name@@";
  reply.buttons = {ButtonEntry(1, 4, L"@@id@@", L"https://x/?id=@@id@@")};
  Store(reply);
  ASSERT_EQ(CMessageLayer::Shown,
            CMessageLayer::ShowMessageFromID(36, {{L"@@id@@", L"mine"}, {L"@@name@@", L"N"}}, {}));
  const auto& box = boxes->created.at(0);
  EXPECT_EQ(L"mine and 123456789, 77 de 15.1", box->message);
  EXPECT_EQ(L"N", box->title);
  EXPECT_EQ(L"@@id@@", box->buttons.at(kxshared::IMessageBox::Button0).caption);
  box->buttons.at(kxshared::IMessageBox::Button0).callback();
  EXPECT_EQ(std::vector<std::wstring>{L"https://x/?id=mine"}, utilities->opened);
}

TEST_F(MasterMessageLayer, ButtonsLandOnTheirBoxButtons)
{
  zeliotest::LogCapture capture;
  Reply reply;
  reply.id = 34;
  reply.buttons = {ButtonEntry(1, 2, L"a", L""), ButtonEntry(2, 3, L"b", L"", 15), ButtonEntry(3, 0, L"c", L""),
                   ButtonEntry(4, 7, L"d", L""), ButtonEntry(5, 2, L"e", L"")};
  Store(reply);
  std::vector<std::pair<CButtonPropertiesType::ButtonAction, bool>> results;
  ASSERT_EQ(CMessageLayer::Shown,
            CMessageLayer::ShowMessageFromID(34, {}, [&results](CButtonPropertiesType::ButtonAction action, bool flag) {
              results.emplace_back(action, flag);
            }));
  const auto& box = boxes->created.at(0);
  EXPECT_TRUE(box->blocked);
  EXPECT_EQ(4u, box->buttons.size());
  EXPECT_EQ(L"a", box->buttons.at(kxshared::IMessageBox::Button0).caption);
  EXPECT_EQ(L"b", box->buttons.at(kxshared::IMessageBox::Button2).caption);
  EXPECT_EQ(L"c", box->buttons.at(kxshared::IMessageBox::Button1).caption);
  EXPECT_EQ(L"d", box->buttons.at(kxshared::IMessageBox::Button3).caption);
  EXPECT_EQ(2, box->buttons.at(kxshared::IMessageBox::Button0).kind);
  EXPECT_FALSE(box->buttons.at(kxshared::IMessageBox::Button1).callback);
  EXPECT_EQ((std::map<kxshared::IMessageBox::MessageBoxButton, uint32_t>{{kxshared::IMessageBox::Button2, 15}}),
            box->timers);
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::ShowMessageBox: Invalid Button ID. No Button displayed for this ID."));
  ASSERT_EQ(1u, handler->boxes.size());

  box->result(kxshared::IMessageBox::Button2, true);
  box->buttons.at(kxshared::IMessageBox::Button3).callback();
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(CButtonPropertiesType::Action3, results[0].first);
  EXPECT_TRUE(results[0].second);
  EXPECT_EQ(std::vector<std::string>{"KXAutoUpdateStartCheckNotification"}, updater->posted);

  Reply other = reply;
  other.id = 37;
  Store(other);
  CMessageLayer::ShowMessageFromID(37, {}, {});
  EXPECT_FALSE(boxes->created.at(1)->blocked);
  EXPECT_FALSE(boxes->created.at(1)->result);
}

TEST_F(MasterMessageLayer, AutoActionRunsTheFirstButtonOnly)
{
  zeliotest::LogCapture capture;
  kxgui::MasterMessage message;
  message.displayType = 4;
  CMessageLayer::ExecuteAutoAction(message);
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::ExecuteAutoAction: No properties for auto action. Nothing done."));

  capture.Clear();
  message.buttons = {{1, 0, CButtonPropertiesType::Action2, 0, L"", L""},
                     {2, 0, CButtonPropertiesType::ActionBrowser, 0, L"", L"https://never"}};
  EXPECT_TRUE(CMessageLayer::ShowSpecificMessage(message, {}, {}));
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_TRUE(utilities->opened.empty());

  message.buttons[0].Action = CButtonPropertiesType::Action1;
  CMessageLayer::ExecuteAutoAction(message);
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::ExecuteAutoAction: Function for auto action is null. Nothing done."));

  message.buttons[0] = {1, 0, CButtonPropertiesType::ActionBrowser, 0, L"", L"https://example.org/x"};
  CMessageLayer::ExecuteAutoAction(message);
  EXPECT_EQ(std::vector<std::wstring>{L"https://example.org/x"}, utilities->opened);
}

TEST_F(MasterMessageLayer, CallbackKindsOfActions)
{
  zeliotest::LogCapture capture;
  const auto callbackOf = [](uint32_t action) {
    return static_cast<bool>(CMessageLayer::GetCallbackToButton({1, 0, action, 0, L"", L"https://a"}));
  };
  for (uint32_t action : {0u, 1u, 6u, 9u, 5u, 8u, 10u})
    EXPECT_FALSE(callbackOf(action)) << action;
  for (uint32_t action : {2u, 3u, 4u, 7u})
    EXPECT_TRUE(callbackOf(action)) << action;
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::GetCallbackToButton: Action type \"Auto\" invalid for message box."));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::GetCallbackToButton: invalid action type for message box."));
}

TEST_F(MasterMessageLayer, OtherDisplayTypes)
{
  zeliotest::LogCapture capture;
  kxgui::MasterMessage message;
  message.displayType = 2;
  message.url = L"https://a";
  EXPECT_TRUE(CMessageLayer::ShowSpecificMessage(message, {}, {}));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::ShowSpecificMessage: Invalid window size for HostedBrowserDialog"));
  message.displayType = 9;
  EXPECT_FALSE(CMessageLayer::ShowSpecificMessage(message, {}, {}));
  EXPECT_TRUE(capture.Contains(L"CMessageLayer::ShowSpecificMessage: No matching display type found: 9"));
  EXPECT_TRUE(boxes->created.empty());
  EXPECT_TRUE(utilities->opened.empty());
}

TEST_F(MasterMessageLayer, BrowserOpensOnlyHttpUrls)
{
  zeliotest::LogCapture capture;
  const struct
  {
    std::wstring url;
    std::wstring opened; // empty: refused
  } cases[] = {
      {L"https://example.org/a?b=c", L"https://example.org/a?b=c"},
      {L"http://example.org", L"http://example.org"},
      {L"https://example.org  ", L"https://example.org"},
      {L"www.example.org", L"http://www.example.org"},
      {L" https://example.org", L""},
      {L"javascript:alert(1)", L""},
      {L"file:///etc/passwd", L""},
      {L"https://a b", L""},
      {L"https://a\nb", L""},
      {L"https://", L""},
      {L"", L""},
  };
  for (const auto& c : cases)
  {
    utilities->opened.clear();
    capture.Clear();
    CMessageLayer::ShowBrowserWindow(c.url);
    const std::string name(c.url.begin(), c.url.end());
    if (c.opened.empty())
    {
      EXPECT_TRUE(utilities->opened.empty()) << name;
      EXPECT_TRUE(capture.Contains(L"CMessageLayer::ShowBrowserWindow: URL is not valid. no browser window opened."))
          << name;
    }
    else
    {
      EXPECT_EQ(std::vector<std::wstring>{c.opened}, utilities->opened) << name;
    }
  }
}

} // namespace MasterMessageLayerTestsDetail
