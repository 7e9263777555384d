#pragma once

// Master messages: short server-defined messages the client asks the master for by id, keeps by
// id, hands to waiting components and shows. All state is process-wide.

#include "Core/Helper/Observable/SignalConnectionFwd.h"
#include "Core/Helper/ServerMessages/BCommandCallback.h"
#include "Core/Helper/ServerMessages/MasterMessage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kxaccount
{
class IAccount;
}
namespace kxcreativesystem
{
class ICreativeBackend;
}
namespace kxshared
{
class ITrayNotificationHandler;
}

namespace kxgui
{

struct MasterMessageServices;

class CMessageLayer
{
public:
  enum ShowResult
  {
    Shown = 1,
    InvalidId = 2,
    NotAvailable = 3,
    NotShown = 4,
  };

  using PlaceholderMap = std::map<std::wstring, std::wstring>;
  using ResultCallback = std::function<void(kxhelper::CButtonPropertiesType::ButtonAction action, bool flag)>;
  using ButtonCallback = std::function<void()>;
  using MessageSlot = std::function<void(int)>;

  // Installed by the composition root before Init.
  static void SetServices(const MasterMessageServices& services);

  // Requests.
  static void AcquireMessageFromMaster(int messageId, bool force);
  static void DisplayBCommandMessage(const kxhelper::BCommand& reply,
                                     kxclientbase::BCommandCallback::CallbackResult result);
  static void SaveBCommand(const kxhelper::BCommand& reply);
  static MasterMessage GetMessageParametersFromBCommand(const kxhelper::BCommand& reply);
  static boost::signals2::connection RegisterForMasterMessage(const MessageSlot& slot, int messageId, bool acquire);
  static bool IsMessageAvailable(int messageId);
  static std::wstring GetMessageText(int messageId);
  static void OnConnectionResult(int code);
  static void Init(const std::weak_ptr<kxshared::ITrayNotificationHandler>& trayHandler,
                   const std::shared_ptr<kxaccount::IAccount>& account,
                   const std::shared_ptr<kxcreativesystem::ICreativeBackend>& creativeBackend);
  static void Shutdown();
  // The short code of the running edition sent with a request; empty for unlisted editions.
  static std::wstring GetEditionCode(int edition);

  // Display.
  static ShowResult ShowMessageFromID(int messageId, const PlaceholderMap& placeholders,
                                      const ResultCallback& callback);
  static bool NeedsFallback(ShowResult result);
  static PlaceholderMap GetDefaultURLParameters();
  static void ReplacePlaceholders(MasterMessage& message, const PlaceholderMap& placeholders);
  static bool ShowSpecificMessage(MasterMessage message, const PlaceholderMap& placeholders,
                                  const ResultCallback& callback);
  // False when no box was shown (no box created, or no message-box handler installed).
  static bool ShowMessageBox(const std::wstring& title, const std::wstring& text, const std::wstring& dontShowKey,
                             const std::vector<kxhelper::CButtonPropertiesType::ButtonProperties>& buttons,
                             bool blockRemoteInput, const ResultCallback& callback);
  static ButtonCallback GetCallbackToButton(const kxhelper::CButtonPropertiesType::ButtonProperties& button);
  static void ExecuteAutoAction(const MasterMessage& message);
  static void ShowBrowserWindow(const std::wstring& url);
};

} // namespace kxgui
