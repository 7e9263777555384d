#include "Core/Helper/SessionState/RestoreSessionSettings.h"

#include "Core/Helper/Settings/Settings.h"

#include <string>

namespace kxsystem
{

namespace RestoreSessionSettingsFile
{

const std::wstring KeyDoNotify = L"Restore_Session_Do_Notify";
const std::wstring KeyNotifyId = L"Restore_Session_Notify_ID";
const std::wstring KeyToken = L"Restore_Session_Token";
const std::wstring KeyTokenTime = L"Restore_Session_Token_Time";
const std::wstring KeyOwnTsId = L"Restore_Session_Own_TS_ID";
const std::wstring KeyWinSessionId = L"Restore_Session_WinSession_Id";
const std::wstring KeyInstantSupportId = L"Restore_Session_InstantSupport_Id";
const std::wstring KeyCustomerSatisfactionId = L"Restore_Session_Customer_Satisfaction_Id";
const std::wstring KeyRebootAutostartSet = L"Reboot_Autostart_Set";
const std::wstring KeyRebootDesktopFilename = L"Reboot_Desktop_Filename";
const std::wstring KeyRebootUndoFlags = L"Reboot_Undo_Flags";
const std::wstring KeyLastLogoffTime = L"LastLogoffTime";

} // namespace RestoreSessionSettingsFile

void RegisterRestoreSessionSettings(kxhelper::Settings& settings)
{
  using namespace RestoreSessionSettingsFile;
  const kxhelper::PropertyFlags intStored = 0x240001109ULL;
  const kxhelper::PropertyFlags intLocal = 0x240000109ULL;
  const kxhelper::PropertyFlags stringStored = 0x840001109ULL;
  const kxhelper::PropertyFlags stringLocal = 0x840000109ULL;
  settings.AddProperty(KeyDoNotify, int32_t(0), intStored);
  settings.AddProperty(KeyNotifyId, int32_t(0), intStored);
  settings.AddProperty(KeyToken, int32_t(0), intStored);
  settings.AddProperty(KeyTokenTime, std::wstring(), stringStored);
  settings.AddProperty(KeyOwnTsId, int32_t(0), intStored);
  settings.AddProperty(KeyWinSessionId, int32_t(-1), intStored);
  settings.AddProperty(KeyInstantSupportId, int32_t(0), intLocal);
  settings.AddProperty(KeyCustomerSatisfactionId, std::wstring(), stringLocal);
  settings.AddProperty(KeyRebootAutostartSet, int32_t(0), intStored);
  settings.AddProperty(KeyRebootDesktopFilename, std::wstring(), stringStored);
  settings.AddProperty(KeyRebootUndoFlags, int32_t(0), intStored);
  settings.AddProperty(KeyLastLogoffTime, int32_t(0), intLocal);
}

} // namespace kxsystem
