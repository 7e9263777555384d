#pragma once

// The names of settings keys, remote-setting fields and remote-setting policies, so that every
// user spells a key the same way. Each is a process-wide constant built during static
// initialisation, before any settings object exists.

#include <string>

namespace kxhelper
{

// The base keys of every settings object.
namespace SettingsKeys
{
extern const std::wstring DeviceAuthenticationToken;
extern const std::wstring RequestDeviceAuthenticationToken;
extern const std::wstring ClientIC;
extern const std::wstring ClientID;
extern const std::wstring Gatewayname;
extern const std::wstring KeepAliveServerName;
extern const std::wstring Logging;
extern const std::wstring LogLevelVerboseStarted;
extern const std::wstring Log_Level;
extern const std::wstring Version;
extern const std::wstring PreviousVersion;
extern const std::wstring Uses_CustomServer;
extern const std::wstring IPC_Port_Service;
extern const std::wstring UseTestMasterKeys;
extern const std::wstring Service_Installation_Status;
extern const std::wstring MIDVersion;
extern const std::wstring MIDBetaVersion;
extern const std::wstring MIDAttractionGUID;
extern const std::wstring MIDAttractionGUIDBackup;
extern const std::wstring MIDInitiativeGUID;
extern const std::wstring MIDForceUpdate;
extern const std::wstring ProxyUsername;
extern const std::wstring Proxy_Type;
extern const std::wstring Proxy_IP;
extern const std::wstring SharedMemoryIPC;
extern const std::wstring SharedMemoryIPCFallback;
extern const std::wstring EnableIPv6DNSResolution;
extern const std::wstring CurlVerboseLogging;
extern const std::wstring EnabledProxyAuthMethods;
// All of them, in declaration order; ends with a null pointer.
extern const std::wstring* const All[];
} // namespace SettingsKeys

// Field names of remote-setting values; the same text may stand in several groups.
namespace RemoteSettingFields
{

namespace SessionRecordingPlatform
{
extern const std::string Windows;
extern const std::string Mac;
extern const std::string Linux;
extern const std::string Android;
extern const std::string Nestwork;
} // namespace SessionRecordingPlatform

namespace ScreenQuality
{
extern const std::string Mode;
extern const std::string Colors;
extern const std::string TrueColorQuality;
extern const std::string UseHooks;
extern const std::string UseAero;
extern const std::string DisableGUIAnimations;
extern const std::string UseVideoCodec;
} // namespace ScreenQuality

namespace RemoteControlAccess
{
extern const std::string AccessType;
extern const std::string AllowViewDesktop;
extern const std::string AllowRemoteControl;
extern const std::string AllowTransferFiles;
extern const std::string AllowVPNConnections;
extern const std::string DisableRemoteInput;
extern const std::string AllowControlKestrix;
extern const std::string AllowTransferFilesWithFilebox;
extern const std::string AllowPrintOnMyPrinter;
extern const std::string AllowPrintOnRemotePrinter;
extern const std::string AllowDirectionChange;
extern const std::string ExecuteScripts;
} // namespace RemoteControlAccess

namespace MeetingAccess
{
extern const std::string AccessType;
extern const std::string HostMeeting;
extern const std::string JoinMeeting;
extern const std::string ControlRemoteComputers;
extern const std::string ControlThisComputer;
extern const std::string RecordMeeting;
extern const std::string ShareFilesWithFilebox;
extern const std::string ReceiveFilesFromFilebox;
} // namespace MeetingAccess

namespace MeetingInteraction
{
extern const std::string AccessType;
extern const std::string Audio;
extern const std::string Video;
extern const std::string Chat;
extern const std::string FileTransfer;
extern const std::string Pointing;
extern const std::string Drawing;
extern const std::string SeeOtherParticipants;
} // namespace MeetingInteraction

namespace Invitation
{
extern const std::string Subject;
extern const std::string Message;
} // namespace Invitation

namespace ConferenceCall
{
extern const std::string CustomData;
extern const std::string Type;
extern const std::string TypeNone;
extern const std::string TypeKestrix;
extern const std::string TypeCustom;
} // namespace ConferenceCall

namespace WakeOnLan
{
extern const std::string Mode;
extern const std::string IP;
extern const std::string Port;
extern const std::string Neighbors;
} // namespace WakeOnLan

namespace BlackWhiteList
{
extern const std::string BlackListBuddyAccountIds;
extern const std::string BlackListBuddyAccountNames;
extern const std::string BlackListBuddyCompanyIds;
extern const std::string BlackListBuddyCompanyNames;
extern const std::string BlackListPortwellIds;
extern const std::string WhiteListBuddyAccountIds;
extern const std::string WhiteListBuddyAccountNames;
extern const std::string WhiteListBuddyCompanyIds;
extern const std::string WhiteListBuddyCompanyNames;
extern const std::string WhiteListPortwellIds;
extern const std::string UseWhiteList;
extern const std::string ApplyOnMeetings;
} // namespace BlackWhiteList

} // namespace RemoteSettingFields

// Remote-setting policies: their structure, the remote settings a policy carries, and the names
// used by the policies of the add-on modules.
namespace RemoteSettingPolicies
{

namespace Structure
{
extern const std::string ActiveDirectoryPolicy;
extern const std::string Name;
extern const std::string Settings;
extern const std::string Key;
extern const std::string Value;
extern const std::string Enforce;
extern const std::string PolicyId;
extern const std::string PolicyPublicKey;
} // namespace Structure

namespace Names
{
extern const std::string StaySignedIn;
extern const std::string StartWithSystem;
extern const std::string WakeOnLan;
extern const std::string IncomingLanConnections;
extern const std::string PreventRemovingAccountAssignment;
extern const std::string PasswordStrength;
extern const std::string WindowsLogon;
extern const std::string BlackWhitelist;
extern const std::string RemoteControlQuality;
extern const std::string RemoteControlRemoveWallpaper;
extern const std::string RemoteControlShowMouseCursor;
extern const std::string RemoteControlPlaySounds;
extern const std::string RemoteControlAutoRecordSessions;
extern const std::string RemoteControlAutoRecordSessionsEnforced;
extern const std::string RemoteControlRecordPartnerVideoAndVoip;
extern const std::string RemoteControlSendKeyCombinations;
extern const std::string RemoteControlUseTabs;
extern const std::string MeetingQuality;
extern const std::string MeetingRemoveWallpaper;
extern const std::string MeetingParticipantInteraction;
extern const std::string MeetingPasswordForInstantMeeting;
extern const std::string MeetingAutoStartScreenSharing;
extern const std::string MeetingShareSound;
extern const std::string MeetingAutoRecord;
extern const std::string MeetingRecordParticipantVideoAndVoip;
extern const std::string ConferenceCall;
extern const std::string RemoteControlInvitation;
extern const std::string MeetingInvitation;
extern const std::string CheckForNewVersion;
extern const std::string AutoInstallNewVersions;
extern const std::string CloseToTray;
extern const std::string EnableHealthChecks;
extern const std::string SessionRecordingDir;
extern const std::string PlatformSessionRecordingDirs;
extern const std::string AccessControlIncoming;
extern const std::string RandomPasswordAfterSession;
extern const std::string AutoMinimizePanel;
extern const std::string FullAccessThroughWindowsLogon;
extern const std::string ReportIncomingSessions;
extern const std::string EnableBlackScreenOnDisabledInput;
extern const std::string TempSaveConnectionPasswords;
extern const std::string ClipboardSync;
extern const std::string AccessControlOutgoing;
extern const std::string InactiveSessionTimeout;
extern const std::string AccessControlMeetings;
extern const std::string QuickConnectButton;
extern const std::string HideOnlineStatus;
extern const std::string AcceptMessagesFromTrustedAccounts;
extern const std::string UseUDP;
extern const std::string EnableLogging;
extern const std::string LogOutgoingConnections;
extern const std::string LogIncomingConnections;
extern const std::string DisableDragAndDrop;
extern const std::string DisableKestrixShutdown;
extern const std::string ChangesRequireAdmin;
} // namespace Names

namespace Modules
{
extern const std::string Scans;
extern const std::string EMail;
extern const std::string EMailAccount;
extern const std::string Language;
extern const std::string DeactivateOnAccess;
extern const std::string ExclusionLists;
extern const std::string NotificationSettings;
extern const std::string ThreatRules;
extern const std::string ActivateTrayIcon;
extern const std::string ActivateUSBScan;
extern const std::string ActivateOutlookAddin;
extern const std::string NewPolicy;
extern const std::string BackupPolicy;
extern const std::string Checks;
extern const std::string NetworkDiscovery;
extern const std::string Policy;
extern const std::string IoTSensorPolicy;
extern const std::string SoftwareConfigurationPolicy;
} // namespace Modules

} // namespace RemoteSettingPolicies

} // namespace kxhelper
