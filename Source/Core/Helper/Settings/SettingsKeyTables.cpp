#include "Core/Helper/Settings/SettingsKeyTables.h"

namespace kxhelper
{

namespace SettingsKeys
{
const std::wstring DeviceAuthenticationToken = L"DeviceAuthenticationToken";
const std::wstring RequestDeviceAuthenticationToken = L"RequestDeviceAuthenticationToken";
const std::wstring ClientIC = L"ClientIC";
const std::wstring ClientID = L"ClientID";
const std::wstring Gatewayname = L"Gatewayname";
const std::wstring KeepAliveServerName = L"KeepAliveServerName";
const std::wstring Logging = L"Logging";
const std::wstring LogLevelVerboseStarted = L"LogLevelVerboseStarted";
const std::wstring Log_Level = L"Log_Level";
const std::wstring Version = L"Version";
const std::wstring PreviousVersion = L"PreviousVersion";
const std::wstring Uses_CustomServer = L"Uses_CustomServer";
const std::wstring IPC_Port_Service = L"IPC_Port_Service";
const std::wstring UseTestMasterKeys = L"UseTestMasterKeys";
const std::wstring Service_Installation_Status = L"Service_Installation_Status";
const std::wstring MIDVersion = L"MIDVersion";
const std::wstring MIDBetaVersion = L"MIDBetaVersion";
const std::wstring MIDAttractionGUID = L"MIDAttractionGUID";
const std::wstring MIDAttractionGUIDBackup = L"MIDAttractionGUIDBackup";
const std::wstring MIDInitiativeGUID = L"MIDInitiativeGUID";
const std::wstring MIDForceUpdate = L"MIDForceUpdate";
const std::wstring ProxyUsername = L"ProxyUsername";
const std::wstring Proxy_Type = L"Proxy_Type";
const std::wstring Proxy_IP = L"Proxy_IP";
const std::wstring SharedMemoryIPC = L"SharedMemoryIPC";
const std::wstring SharedMemoryIPCFallback = L"SharedMemoryIPCFallback";
const std::wstring EnableIPv6DNSResolution = L"EnableIPv6DNSResolution";
const std::wstring CurlVerboseLogging = L"CurlVerboseLogging";
const std::wstring EnabledProxyAuthMethods = L"EnabledProxyAuthMethods";
const std::wstring* const All[] = {&DeviceAuthenticationToken,
                                   &RequestDeviceAuthenticationToken,
                                   &ClientIC,
                                   &ClientID,
                                   &Gatewayname,
                                   &KeepAliveServerName,
                                   &Logging,
                                   &LogLevelVerboseStarted,
                                   &Log_Level,
                                   &Version,
                                   &PreviousVersion,
                                   &Uses_CustomServer,
                                   &IPC_Port_Service,
                                   &UseTestMasterKeys,
                                   &Service_Installation_Status,
                                   &MIDVersion,
                                   &MIDBetaVersion,
                                   &MIDAttractionGUID,
                                   &MIDAttractionGUIDBackup,
                                   &MIDInitiativeGUID,
                                   &MIDForceUpdate,
                                   &ProxyUsername,
                                   &Proxy_Type,
                                   &Proxy_IP,
                                   &SharedMemoryIPC,
                                   &SharedMemoryIPCFallback,
                                   &EnableIPv6DNSResolution,
                                   &CurlVerboseLogging,
                                   &EnabledProxyAuthMethods,
                                   nullptr};
} // namespace SettingsKeys

namespace RemoteSettingFields
{

namespace SessionRecordingPlatform
{
const std::string Windows = "Windows";
const std::string Mac = "Mac";
const std::string Linux = "Linux";
const std::string Android = "Android";
const std::string Nestwork = "Nestwork";
} // namespace SessionRecordingPlatform

namespace ScreenQuality
{
const std::string Mode = "Mode";
const std::string Colors = "Colors";
const std::string TrueColorQuality = "TrueColorQuality";
const std::string UseHooks = "UseHooks";
const std::string UseAero = "UseAero";
const std::string DisableGUIAnimations = "DisableGUIAnimations";
const std::string UseVideoCodec = "UseVideoCodec";
} // namespace ScreenQuality

namespace RemoteControlAccess
{
const std::string AccessType = "AccessType";
const std::string AllowViewDesktop = "AllowViewDesktop";
const std::string AllowRemoteControl = "AllowRemoteControl";
const std::string AllowTransferFiles = "AllowTransferFiles";
const std::string AllowVPNConnections = "AllowVPNConnections";
const std::string DisableRemoteInput = "DisableRemoteInput";
const std::string AllowControlKestrix = "AllowControlKestrix";
const std::string AllowTransferFilesWithFilebox = "AllowTransferFilesWithFilebox";
const std::string AllowPrintOnMyPrinter = "AllowPrintOnMyPrinter";
const std::string AllowPrintOnRemotePrinter = "AllowPrintOnRemotePrinter";
const std::string AllowDirectionChange = "AllowDirectionChange";
const std::string ExecuteScripts = "ExecuteScripts";
} // namespace RemoteControlAccess

namespace MeetingAccess
{
const std::string AccessType = "AccessType";
const std::string HostMeeting = "HostMeeting";
const std::string JoinMeeting = "JoinMeeting";
const std::string ControlRemoteComputers = "ControlRemoteComputers";
const std::string ControlThisComputer = "ControlThisComputer";
const std::string RecordMeeting = "RecordMeeting";
const std::string ShareFilesWithFilebox = "ShareFilesWithFilebox";
const std::string ReceiveFilesFromFilebox = "ReceiveFilesFromFilebox";
} // namespace MeetingAccess

namespace MeetingInteraction
{
const std::string AccessType = "AccessType";
const std::string Audio = "Audio";
const std::string Video = "Video";
const std::string Chat = "Chat";
const std::string FileTransfer = "FileTransfer";
const std::string Pointing = "Pointing";
const std::string Drawing = "Drawing";
const std::string SeeOtherParticipants = "SeeOtherParticipants";
} // namespace MeetingInteraction

namespace Invitation
{
const std::string Subject = "Subject";
const std::string Message = "Message";
} // namespace Invitation

namespace ConferenceCall
{
const std::string CustomData = "custom_data";
const std::string Type = "type";
const std::string TypeNone = "None";
const std::string TypeKestrix = "Kestrix";
const std::string TypeCustom = "Custom";
} // namespace ConferenceCall

namespace WakeOnLan
{
const std::string Mode = "Mode";
const std::string IP = "IP";
const std::string Port = "Port";
const std::string Neighbors = "Neighbors";
} // namespace WakeOnLan

namespace BlackWhiteList
{
const std::string BlackListBuddyAccountIds = "BlackListBuddyAccountIds";
const std::string BlackListBuddyAccountNames = "BlackListBuddyAccountNames";
const std::string BlackListBuddyCompanyIds = "BlackListBuddyCompanyIds";
const std::string BlackListBuddyCompanyNames = "BlackListBuddyCompanyNames";
const std::string BlackListPortwellIds = "BlackListPortwellIds";
const std::string WhiteListBuddyAccountIds = "WhiteListBuddyAccountIds";
const std::string WhiteListBuddyAccountNames = "WhiteListBuddyAccountNames";
const std::string WhiteListBuddyCompanyIds = "WhiteListBuddyCompanyIds";
const std::string WhiteListBuddyCompanyNames = "WhiteListBuddyCompanyNames";
const std::string WhiteListPortwellIds = "WhiteListPortwellIds";
const std::string UseWhiteList = "UseWhiteList";
const std::string ApplyOnMeetings = "ApplyOnMeetings";
} // namespace BlackWhiteList

} // namespace RemoteSettingFields

namespace RemoteSettingPolicies
{

namespace Structure
{
const std::string ActiveDirectoryPolicy = "Active Directory Policy";
const std::string Name = "Name";
const std::string Settings = "Settings";
const std::string Key = "Key";
const std::string Value = "Value";
const std::string Enforce = "Enforce";
const std::string PolicyId = "PolicyId";
const std::string PolicyPublicKey = "PolicyPublicKey";
} // namespace Structure

namespace Names
{
const std::string StaySignedIn = "StaySignedIn";
const std::string StartWithSystem = "StartWithSystem";
const std::string WakeOnLan = "WakeOnLan";
const std::string IncomingLanConnections = "IncomingLanConnections";
const std::string PreventRemovingAccountAssignment = "PreventRemovingAccountAssignment";
const std::string PasswordStrength = "PasswordStrength";
const std::string WindowsLogon = "WindowsLogon";
const std::string BlackWhitelist = "BlackWhitelist";
const std::string RemoteControlQuality = "RemoteControlQuality";
const std::string RemoteControlRemoveWallpaper = "RemoteControlRemoveWallpaper";
const std::string RemoteControlShowMouseCursor = "RemoteControlShowMouseCursor";
const std::string RemoteControlPlaySounds = "RemoteControlPlaySounds";
const std::string RemoteControlAutoRecordSessions = "RemoteControlAutoRecordSessions";
const std::string RemoteControlAutoRecordSessionsEnforced = "RemoteControlAutoRecordSessionsEnforced";
const std::string RemoteControlRecordPartnerVideoAndVoip = "RemoteControlRecordPartnerVideoAndVoip";
const std::string RemoteControlSendKeyCombinations = "RemoteControlSendKeyCombinations";
const std::string RemoteControlUseTabs = "RemoteControlUseTabs";
const std::string MeetingQuality = "MeetingQuality";
const std::string MeetingRemoveWallpaper = "MeetingRemoveWallpaper";
const std::string MeetingParticipantInteraction = "MeetingParticipantInteraction";
const std::string MeetingPasswordForInstantMeeting = "MeetingPasswordForInstantMeeting";
const std::string MeetingAutoStartScreenSharing = "MeetingAutoStartScreenSharing";
const std::string MeetingShareSound = "MeetingShareSound";
const std::string MeetingAutoRecord = "MeetingAutoRecord";
const std::string MeetingRecordParticipantVideoAndVoip = "MeetingRecordParticipantVideoAndVoip";
const std::string ConferenceCall = "ConferenceCall";
const std::string RemoteControlInvitation = "RemoteControlInvitation";
const std::string MeetingInvitation = "MeetingInvitation";
const std::string CheckForNewVersion = "CheckForNewVersion";
const std::string AutoInstallNewVersions = "AutoInstallNewVersions";
const std::string CloseToTray = "CloseToTray";
const std::string EnableHealthChecks = "EnableHealthChecks";
const std::string SessionRecordingDir = "SessionRecordingDir";
const std::string PlatformSessionRecordingDirs = "PlatformSessionRecordingDirs";
const std::string AccessControlIncoming = "AccessControlIncoming";
const std::string RandomPasswordAfterSession = "RandomPasswordAfterSession";
const std::string AutoMinimizePanel = "AutoMinimizePanel";
const std::string FullAccessThroughWindowsLogon = "FullAccessThroughWindowsLogon";
const std::string ReportIncomingSessions = "ReportIncomingSessions";
const std::string EnableBlackScreenOnDisabledInput = "EnableBlackScreenOnDisabledInput";
const std::string TempSaveConnectionPasswords = "TempSaveConnectionPasswords";
const std::string ClipboardSync = "ClipboardSync";
const std::string AccessControlOutgoing = "AccessControlOutgoing";
const std::string InactiveSessionTimeout = "InactiveSessionTimeout";
const std::string AccessControlMeetings = "AccessControlMeetings";
const std::string QuickConnectButton = "QuickConnectButton";
const std::string HideOnlineStatus = "HideOnlineStatus";
const std::string AcceptMessagesFromTrustedAccounts = "AcceptMessagesFromTrustedAccounts";
const std::string UseUDP = "UseUDP";
const std::string EnableLogging = "EnableLogging";
const std::string LogOutgoingConnections = "LogOutgoingConnections";
const std::string LogIncomingConnections = "LogIncomingConnections";
const std::string DisableDragAndDrop = "DisableDragAndDrop";
const std::string DisableKestrixShutdown = "DisableKestrixShutdown";
const std::string ChangesRequireAdmin = "ChangesRequireAdmin";
} // namespace Names

namespace Modules
{
const std::string Scans = "Scans";
const std::string EMail = "EMail";
const std::string EMailAccount = "EMailAccount";
const std::string Language = "Language";
const std::string DeactivateOnAccess = "DeactivateOnAccess";
const std::string ExclusionLists = "ExclusionLists";
const std::string NotificationSettings = "NotificationSettings";
const std::string ThreatRules = "ThreatRules";
const std::string ActivateTrayIcon = "ActivateTrayIcon";
const std::string ActivateUSBScan = "ActivateUSBScan";
const std::string ActivateOutlookAddin = "ActivateOutlookAddin";
const std::string NewPolicy = "NewPolicy";
const std::string BackupPolicy = "BackupPolicy";
const std::string Checks = "Checks";
const std::string NetworkDiscovery = "NetworkDiscovery";
const std::string Policy = "Policy";
const std::string IoTSensorPolicy = "IoTSensorPolicy";
const std::string SoftwareConfigurationPolicy = "SoftwareConfigurationPolicy";
} // namespace Modules

} // namespace RemoteSettingPolicies

} // namespace kxhelper
