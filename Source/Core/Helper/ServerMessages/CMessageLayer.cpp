#include "Core/Helper/ServerMessages/CMessageLayer.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Country/CountryCode.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/ServerMessages/IAutoUpdateNotifier.h"
#include "Core/Helper/ServerMessages/IInterProcessBase.h"
#include "Core/Helper/ServerMessages/IKeepAliveConnectionObserver.h"
#include "Core/Helper/ServerMessages/IMessageBox.h"
#include "Core/Helper/ServerMessages/IMessageBoxFactory.h"
#include "Core/Helper/ServerMessages/IMessageBoxHandler.h"
#include "Core/Helper/ServerMessages/ISharedUtilities.h"
#include "Core/Helper/ServerMessages/ITrayNotificationHandler.h"
#include "Core/Helper/ServerMessages/MasterMessageServices.h"
#include "Core/Helper/ServerMessages/TrayNotificationSignal.h"
#include "Core/Helper/Settings/ISettings.h"
#include "Core/Helper/StartupInformation/StartSecond.h"
#include "Core/Helper/Std/CException.h"
#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <boost/signals2/signal.hpp>

#include <cwctype>
#include <mutex>

namespace kxgui
{

namespace CMessageLayerFile
{

using Buttons = kxhelper::CButtonPropertiesType;

constexpr uint8_t RequestCommandType = 38;
constexpr uint8_t RequestCommandClass = 3;
constexpr uint32_t NetworkServiceProcess = 1;
constexpr uint32_t ReplyTimeoutSeconds = 10;
constexpr int MeetingFollowUpId = 47;
constexpr int OtherFollowUpId = 14;
constexpr int NonMeetingFollowUpId = 6;
constexpr int LowestMessageId = 1;
constexpr int HighestMessageId = 54;

using MessageSignal = boost::signals2::signal<void(int)>;

struct LayerState
{
  std::mutex servicesMutex;
  MasterMessageServices services;

  // Guards MessageStore only; never held while calling out, so observers may read it.
  std::mutex storeMutex;
  std::map<int, MasterMessage> messageStore;

  // Serializes registration and notification.
  std::mutex observerMutex;
  std::map<int, std::unique_ptr<MessageSignal>> observerTable;

  std::mutex keepAliveMutex;
  std::unique_ptr<kxshared::IKeepAliveConnectionObserver> keepAliveObserver;
  kxshared::TrayNotificationSignal trayNotificationSignal;
};

LayerState& State()
{
  static LayerState state;
  return state;
}

MasterMessageServices Services()
{
  auto& state = State();
  std::lock_guard<std::mutex> lock(state.servicesMutex);
  return state.services;
}

int32_t ReadInt(const std::shared_ptr<kxhelper::ISettings>& settings, const std::wstring& key)
{
  return settings && settings->HasProperty(key) ? settings->GetInt(key) : 0;
}

bool ReadBool(const std::shared_ptr<kxhelper::ISettings>& settings, const std::wstring& key)
{
  return settings && settings->HasProperty(key) && settings->GetBool(key);
}

std::wstring ReadString(const std::shared_ptr<kxhelper::ISettings>& settings, const std::wstring& key)
{
  return settings && settings->HasProperty(key) ? settings->GetString(key) : std::wstring();
}

std::wstring Translate(const MasterMessageServices& services, const std::string& id)
{
  return services.utilities ? services.utilities->TranslateToWString(id) : std::wstring();
}

std::pair<bool, uint32_t> ReadUInt(const kxhelper::BCommand& reply, uint8_t id)
{
  const auto value = reply.GetParamUInt(id);
  return {value.first != 0, value.second};
}

std::wstring ReadText(const kxhelper::BCommand& reply, uint8_t id)
{
  return reply.GetParamString(id).second;
}

bool ReadFlag(const kxhelper::BCommand& reply, uint8_t id)
{
  const auto value = reply.GetParamBool(id);
  return value.first != 0 && value.second;
}

void ReplaceFirst(std::wstring& text, const std::wstring& key, const std::wstring& value)
{
  if (key.empty())
  {
    return;
  }
  const auto at = text.find(key);
  if (at != std::wstring::npos)
  {
    text.replace(at, key.size(), value);
  }
}

bool IsBlockedForRemoteInput(uint32_t messageId)
{
  static const std::map<uint32_t, bool> blocked = {{34, true}, {46, true}};
  const auto found = blocked.find(messageId);
  return found != blocked.end() && found->second;
}

std::pair<bool, kxshared::IMessageBox::MessageBoxButton> ToBoxButton(uint32_t buttonId)
{
  switch (buttonId)
  {
  case 1:
    return {true, kxshared::IMessageBox::Button0};
  case 2:
    return {true, kxshared::IMessageBox::Button2};
  case 3:
    return {true, kxshared::IMessageBox::Button1};
  case 4:
    return {true, kxshared::IMessageBox::Button3};
  default:
    return {false, kxshared::IMessageBox::Button0};
  }
}

bool IsTargetAllowed(uint32_t target, const MasterMessageServices& services)
{
  if (target == 1)
  {
    return false;
  }
  if (target == 2)
  {
    const bool privilegedPeer = services.interProcess && services.interProcess->IsPeerPrivileged();
    return privilegedPeer || isProcessOwnerInAdminGroup();
  }
  return true;
}

// The master's URL goes to the system's URL handler: only an http or https URL without control
// characters or inner white space is handed on, and "www." gets an explicit scheme so that the
// handler cannot take it for a file or another scheme.
std::wstring ToOpenableURL(const std::wstring& url)
{
  const auto first = url.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos)
  {
    return std::wstring();
  }
  const auto last = url.find_last_not_of(L" \t\r\n");
  std::wstring trimmed = url.substr(first, last - first + 1);
  for (const wchar_t c : trimmed)
  {
    if (std::iswspace(static_cast<wint_t>(c)) || std::iswcntrl(static_cast<wint_t>(c)) || c == 0)
    {
      return std::wstring();
    }
  }
  if (trimmed.rfind(L"www.", 0) == 0)
  {
    trimmed = L"http://" + trimmed;
  }
  const bool http = trimmed.rfind(L"http://", 0) == 0 && trimmed.size() > 7;
  const bool https = trimmed.rfind(L"https://", 0) == 0 && trimmed.size() > 8;
  return http || https ? trimmed : std::wstring();
}

void RequestStartupMessages()
{
  if (!kxhelper::Edition::IsZelioEdition())
  {
    CMessageLayer::AcquireMessageFromMaster(NonMeetingFollowUpId, false);
  }
  CMessageLayer::AcquireMessageFromMaster(kxhelper::Edition::IsZelioEdition() ? MeetingFollowUpId : OtherFollowUpId,
                                          false);
}

} // namespace CMessageLayerFile

void CMessageLayer::SetServices(const MasterMessageServices& services)
{
  auto& state = CMessageLayerFile::State();
  std::lock_guard<std::mutex> lock(state.servicesMutex);
  state.services = services;
}

std::wstring CMessageLayer::GetEditionCode(int edition)
{
  static const std::map<int, std::wstring> codes = {{1, L"FV"},  {2, L"TC"},   {3, L"TCB"},  {4, L"HM"},   {5, L"PV"},
                                                    {6, L"NI"},  {10, L"TL"},  {11, L"TLB"}, {12, L"HMB"}, {20, L"TLS"},
                                                    {21, L"SE"}, {24, L"FVB"}, {26, L"E"},   {27, L"HMS"}, {28, L"Z"}};
  const auto found = codes.find(edition);
  return found == codes.end() ? std::wstring() : found->second;
}

void CMessageLayer::AcquireMessageFromMaster(int messageId, bool force)
{
  if (!force && IsMessageAvailable(messageId))
  {
    return;
  }
  const auto services = CMessageLayerFile::Services();
  const int32_t clientId = CMessageLayerFile::ReadInt(services.settings, L"ClientIdOfSession");
  if (clientId == 0)
  {
    kxhelper::LogF(400, L"CMessageLayer::AcquireMessageFromMaster: no Kestrix ID");
    return;
  }
  {
    auto& state = CMessageLayerFile::State();
    std::lock_guard<std::mutex> lock(state.storeMutex);
    state.messageStore[messageId] = MasterMessage();
  }

  kxhelper::BCommand request(CMessageLayerFile::RequestCommandType, CMessageLayerFile::RequestCommandClass, nullptr);
  request.AddParamUInt(1, static_cast<uint32_t>(messageId));
  request.AddParamString(2, CMessageLayerFile::Translate(services, "IDS_LNG"));
  std::wstring country = kxhelper::GetCountryCode().substr(0, 2);
  for (auto& c : country)
  {
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  }
  request.AddParamString(3, country);
  request.AddParamUInt(4, static_cast<uint32_t>(clientId));
  request.AddParamString(5, CMessageLayerFile::ReadString(services.settings, L"Version"));
  request.AddParamString(6, GetEditionCode(kxhelper::Edition::GetEdition()));

  if (!services.interProcess)
  {
    return;
  }
  services.interProcess->SendCommand(request, CMessageLayerFile::NetworkServiceProcess,
                                     &CMessageLayer::DisplayBCommandMessage, CMessageLayerFile::ReplyTimeoutSeconds,
                                     false);
}

void CMessageLayer::DisplayBCommandMessage(const kxhelper::BCommand& reply,
                                           kxclientbase::BCommandCallback::CallbackResult result)
{
  if (result == kxclientbase::BCommandCallback::Cancelled)
  {
    kxhelper::LogF(100, L"CMessageLayer::DisplayBCommandMessage: canceled");
    return;
  }
  if (result == kxclientbase::BCommandCallback::Timeout)
  {
    kxhelper::LogF(200, L"CMessageLayer::DisplayBCommandMessage: Timeout for master message.");
    return;
  }
  const auto id = CMessageLayerFile::ReadUInt(reply, 26);
  if (!id.first)
  {
    kxhelper::LogF(300, L"CMessageLayer::DisplayBCommandMessage: Message id not set");
    return;
  }
  const MasterMessage message = GetMessageParametersFromBCommand(reply);
  if (!message.valid)
  {
    kxhelper::LogF(300, L"CMessageLayer::DisplayBCommandMessage: Invalid message. Message ID %1%", id.second);
    return;
  }
  const auto mode = CMessageLayerFile::ReadUInt(reply, 30);
  if (!mode.first)
  {
    return;
  }
  if (mode.second == 1)
  {
    SaveBCommand(reply);
  }
  else if (mode.second == 2)
  {
    if (!message.noImmediateDisplay)
    {
      ShowSpecificMessage(message, GetDefaultURLParameters(), ResultCallback());
    }
  }
  else
  {
    kxhelper::LogF(300, L"CMessageLayer::DisplayBCommandMessage: Invalid message mode %1% for Master message %2%.",
                   mode.second, id.second);
  }
}

void CMessageLayer::SaveBCommand(const kxhelper::BCommand& reply)
{
  const auto id = CMessageLayerFile::ReadUInt(reply, 26);
  if (!id.first)
  {
    kxhelper::LogF(100, L"CMessageLayer::SaveBCommand: Message id was not set.");
    return;
  }
  const int messageId = static_cast<int>(id.second);
  const MasterMessage message = GetMessageParametersFromBCommand(reply);
  auto& state = CMessageLayerFile::State();
  {
    std::lock_guard<std::mutex> lock(state.storeMutex);
    state.messageStore[messageId] = message;
  }
  if (!message.valid)
  {
    kxhelper::LogF(100, L"CMessageLayer::SaveBCommand: Message with id %1% was invalid", id.second);
    return;
  }
  kxhelper::LogF(70, L"CMessageLayer::SaveBCommand: Received and saved message with ID %1%", id.second);
  std::lock_guard<std::mutex> lock(state.observerMutex);
  const auto found = state.observerTable.find(messageId);
  if (found != state.observerTable.end())
  {
    (*found->second)(messageId);
  }
}

MasterMessage CMessageLayer::GetMessageParametersFromBCommand(const kxhelper::BCommand& reply)
{
  using namespace CMessageLayerFile;
  MasterMessage message;
  message.text = ReplaceNewlineEscapes(ReadText(reply, 8));
  message.title = ReplaceNewlineEscapes(ReadText(reply, 20));
  message.url = ReadText(reply, 24);
  message.extraText27 = ReadText(reply, 27);
  message.displayType = ReadUInt(reply, 23).second;
  message.extraText22 = ReplaceNewlineEscapes(ReadText(reply, 22));
  message.noImmediateDisplay = ReadFlag(reply, 21);
  try
  {
    message.buttons =
        ::ByteArrayHelper::ByteArrayTupleToVector(reply.GetParam(28), &Buttons::ButtonPropertiesFromBytes).second;
  }
  catch (const kxstd::CException& e)
  {
    message.buttons.clear();
    kxhelper::LogF(400,
                   L"CMessageLayer::GetMessageParametersFromBCommand(): Caught exception while retrieving "
                   L"ButtonProperties:  %1%",
                   std::wstring(e.what(), e.what() + std::char_traits<char>::length(e.what())));
  }
  message.value29 = ReadUInt(reply, 29).second;
  message.dontShowOption = ReadFlag(reply, 25);
  message.messageId = ReadUInt(reply, 26).second;
  message.receivedAt = static_cast<uint32_t>(kxhelper::GetTickCountSeconds());
  message.extraText31 = ReadText(reply, 31);
  message.windowHeight = ReadUInt(reply, 32).second;
  message.windowWidth = ReadUInt(reply, 33).second;
  message.target = ReadUInt(reply, 35).second;
  message.valid = IsMessageValid(message);
  return message;
}

boost::signals2::connection CMessageLayer::RegisterForMasterMessage(const MessageSlot& slot, int messageId,
                                                                    bool acquire)
{
  auto& state = CMessageLayerFile::State();
  std::lock_guard<std::mutex> lock(state.observerMutex);
  auto& signal = state.observerTable[messageId];
  if (!signal)
  {
    signal = std::make_unique<CMessageLayerFile::MessageSignal>();
  }
  boost::signals2::connection connection = signal->connect(slot);
  if (IsMessageAvailable(messageId))
  {
    if (slot)
    {
      slot(messageId);
    }
  }
  else if (acquire)
  {
    AcquireMessageFromMaster(messageId, false);
  }
  return connection;
}

bool CMessageLayer::IsMessageAvailable(int messageId)
{
  auto& state = CMessageLayerFile::State();
  std::lock_guard<std::mutex> lock(state.storeMutex);
  const auto found = state.messageStore.find(messageId);
  return found != state.messageStore.end() && found->second.valid;
}

std::wstring CMessageLayer::GetMessageText(int messageId)
{
  auto& state = CMessageLayerFile::State();
  std::lock_guard<std::mutex> lock(state.storeMutex);
  const auto found = state.messageStore.find(messageId);
  return found != state.messageStore.end() && found->second.valid ? found->second.text : std::wstring();
}

void CMessageLayer::OnConnectionResult(int code)
{
  if (code == 0 || code == 10802)
  {
    return;
  }
  CMessageLayerFile::RequestStartupMessages();
}

void CMessageLayer::Init(const std::weak_ptr<kxshared::ITrayNotificationHandler>& trayHandler,
                         const std::shared_ptr<kxaccount::IAccount>& /*account*/,
                         const std::shared_ptr<kxcreativesystem::ICreativeBackend>& /*creativeBackend*/)
{
  auto& state = CMessageLayerFile::State();
  const auto services = CMessageLayerFile::Services();
  if (services.createKeepAliveObserver)
  {
    auto observer = services.createKeepAliveObserver(services.settings);
    if (observer)
    {
      // Registered before it is stored: its immediate call may request messages.
      observer->Register(&CMessageLayerFile::RequestStartupMessages, true);
      std::lock_guard<std::mutex> lock(state.keepAliveMutex);
      state.keepAliveObserver = std::move(observer);
    }
  }
  if (CMessageLayerFile::ReadBool(services.settings, L"Is_Logged_In") &&
      CMessageLayerFile::ReadInt(services.settings, L"ClientIdOfSession") != 0)
  {
    CMessageLayerFile::RequestStartupMessages();
  }
  if (const auto handler = trayHandler.lock())
  {
    handler->ConnectSignal(state.trayNotificationSignal);
  }
}

void CMessageLayer::Shutdown()
{
  std::unique_ptr<kxshared::IKeepAliveConnectionObserver> observer;
  {
    auto& state = CMessageLayerFile::State();
    std::lock_guard<std::mutex> lock(state.keepAliveMutex);
    observer = std::move(state.keepAliveObserver);
  }
}

CMessageLayer::ShowResult CMessageLayer::ShowMessageFromID(int messageId, const PlaceholderMap& placeholders,
                                                           const ResultCallback& callback)
{
  if (messageId < CMessageLayerFile::LowestMessageId || messageId > CMessageLayerFile::HighestMessageId)
  {
    kxhelper::LogF(100, L"MessageLayer.ShowMessageFromID: invalid message ID %1%", messageId);
    return InvalidId;
  }
  MasterMessage copy;
  {
    auto& state = CMessageLayerFile::State();
    std::lock_guard<std::mutex> lock(state.storeMutex);
    const auto found = state.messageStore.find(messageId);
    if (found == state.messageStore.end() || !found->second.valid)
    {
      return NotAvailable;
    }
    copy = found->second;
  }
  ReplacePlaceholders(copy, placeholders);
  return ShowSpecificMessage(copy, GetDefaultURLParameters(), callback) ? Shown : NotShown;
}

bool CMessageLayer::NeedsFallback(ShowResult result)
{
  return result != Shown && result != NotShown;
}

CMessageLayer::PlaceholderMap CMessageLayer::GetDefaultURLParameters()
{
  const auto services = CMessageLayerFile::Services();
  PlaceholderMap map;
  map[L"@@id@@"] = std::to_wstring(CMessageLayerFile::ReadInt(services.settings, L"ClientIdOfSession"));
  map[L"@@ic@@"] = std::to_wstring(CMessageLayerFile::ReadInt(services.settings, L"ClientIC"));
  map[L"@@lng@@"] = CMessageLayerFile::Translate(services, "IDS_LNG");
  map[L"@@version@@"] = CMessageLayerFile::ReadString(services.settings, L"Version");
  return map;
}

void CMessageLayer::ReplacePlaceholders(MasterMessage& message, const PlaceholderMap& placeholders)
{
  for (const auto& entry : placeholders)
  {
    for (std::wstring* text : {&message.text, &message.title, &message.url, &message.extraText27, &message.extraText22,
                               &message.extraText31})
    {
      CMessageLayerFile::ReplaceFirst(*text, entry.first, entry.second);
    }
    for (auto& button : message.buttons)
    {
      CMessageLayerFile::ReplaceFirst(button.ActionArgument, entry.first, entry.second);
    }
  }
}

bool CMessageLayer::ShowSpecificMessage(MasterMessage message, const PlaceholderMap& placeholders,
                                        const ResultCallback& callback)
{
  const auto services = CMessageLayerFile::Services();
  if (!CMessageLayerFile::IsTargetAllowed(message.target, services))
  {
    return false;
  }
  ReplacePlaceholders(message, placeholders);
  switch (message.displayType)
  {
  case 1:
  {
    std::wstring key;
    if (message.dontShowOption)
    {
      key = L"MsgBoxDontShow\\ML" + std::to_wstring(message.messageId);
      if (CMessageLayerFile::ReadBool(services.settings, key))
      {
        return false;
      }
    }
    return ShowMessageBox(message.title, message.text, key, message.buttons,
                          CMessageLayerFile::IsBlockedForRemoteInput(message.messageId), callback);
  }
  case 2:
  {
    // No hosted browser dialog on this platform: the parameters are checked, then dropped.
    std::vector<ButtonCallback> callbacks;
    for (const auto& button : message.buttons)
    {
      callbacks.push_back(GetCallbackToButton(button));
    }
    if (message.windowWidth < 1 || message.windowHeight < 1)
    {
      kxhelper::LogF(100, L"CMessageLayer::ShowSpecificMessage: Invalid window size for HostedBrowserDialog");
    }
    return true;
  }
  case 4:
    ExecuteAutoAction(message);
    return true;
  case 5:
    return false;
  default:
    kxhelper::LogF(100, L"CMessageLayer::ShowSpecificMessage: No matching display type found: %1%",
                   message.displayType);
    return false;
  }
}

bool CMessageLayer::ShowMessageBox(const std::wstring& title, const std::wstring& text, const std::wstring& dontShowKey,
                                   const std::vector<kxhelper::CButtonPropertiesType::ButtonProperties>& buttons,
                                   bool blockRemoteInput, const ResultCallback& callback)
{
  const auto services = CMessageLayerFile::Services();
  if (!services.messageBoxFactory)
  {
    return false;
  }
  const auto box = services.messageBoxFactory->Create(title, text, dontShowKey, 0, 0);
  if (!box)
  {
    return false;
  }
  if (blockRemoteInput)
  {
    box->SetBlockedForRemoteInput();
  }
  auto actions = std::make_shared<std::map<kxshared::IMessageBox::MessageBoxButton, uint32_t>>();
  for (const auto& button : buttons)
  {
    const ButtonCallback buttonCallback = GetCallbackToButton(button);
    const auto boxButton = CMessageLayerFile::ToBoxButton(button.ButtonId);
    if (!boxButton.first)
    {
      kxhelper::LogF(100, L"CMessageLayer::ShowMessageBox: Invalid Button ID. No Button displayed for this ID.");
      continue;
    }
    box->SetButton(boxButton.second, button.Text, buttonCallback, 2);
    (*actions)[boxButton.second] = button.Action;
    if (button.TimerSeconds != 0)
    {
      box->SetTimer(button.TimerSeconds, boxButton.second);
    }
  }
  // Without a handler nothing would keep the box open: it is dropped and counts as not shown.
  if (!services.messageBoxHandler)
  {
    return false;
  }
  kxshared::IMessageBox::ResultCallback result;
  if (callback)
  {
    result = [actions, callback](kxshared::IMessageBox::MessageBoxButton pressed, bool flag) {
      const auto found = actions->find(pressed);
      if (found != actions->end())
      {
        callback(static_cast<kxhelper::CButtonPropertiesType::ButtonAction>(found->second), flag);
      }
    };
  }
  box->ShowWithCallback(result);
  services.messageBoxHandler->AddMessageBox(box);
  return true;
}

CMessageLayer::ButtonCallback
CMessageLayer::GetCallbackToButton(const kxhelper::CButtonPropertiesType::ButtonProperties& button)
{
  switch (button.Action)
  {
  case 0:
  case 1:
  case 6:
  case 9:
    return ButtonCallback();
  case 2:
  case 3:
    return [] {};
  case 4:
  {
    const std::wstring url = button.ActionArgument;
    return [url] { ShowBrowserWindow(url); };
  }
  case 5:
    kxhelper::LogF(100, L"CMessageLayer::GetCallbackToButton: Action type \"Auto\" invalid for message box.");
    return ButtonCallback();
  case 7:
    return [] {
      const auto services = CMessageLayerFile::Services();
      if (services.autoUpdateNotifier)
      {
        services.autoUpdateNotifier->PostNotification("KXAutoUpdateStartCheckNotification");
      }
    };
  default:
    kxhelper::LogF(100, L"CMessageLayer::GetCallbackToButton: invalid action type for message box.");
    return ButtonCallback();
  }
}

void CMessageLayer::ExecuteAutoAction(const MasterMessage& message)
{
  if (message.buttons.empty())
  {
    kxhelper::LogF(100, L"CMessageLayer::ExecuteAutoAction: No properties for auto action. Nothing done.");
    return;
  }
  const ButtonCallback callback = GetCallbackToButton(message.buttons.front());
  if (!callback)
  {
    kxhelper::LogF(100, L"CMessageLayer::ExecuteAutoAction: Function for auto action is null. Nothing done.");
    return;
  }
  callback();
}

void CMessageLayer::ShowBrowserWindow(const std::wstring& url)
{
  const std::wstring openable = IsValidURL(url) ? CMessageLayerFile::ToOpenableURL(url) : std::wstring();
  if (openable.empty())
  {
    kxhelper::LogF(100, L"CMessageLayer::ShowBrowserWindow: URL is not valid. no browser window opened.");
    return;
  }
  const auto services = CMessageLayerFile::Services();
  if (services.utilities)
  {
    services.utilities->OpenURL(openable);
  }
}

} // namespace kxgui
