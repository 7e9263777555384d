#include "Core/Helper/Statistics/StatisticsKeyTable.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"

#include <limits>

namespace kxhelper
{

namespace StatisticsKeyTableDetail
{
size_t TextLimit(uint32_t kind)
{
  switch (kind)
  {
  case StatisticsKeyKind_Text2:
    return 2;
  case StatisticsKeyKind_Text10:
    return 10;
  case StatisticsKeyKind_Text1000:
    return 1000;
  default:
    return 0;
  }
}
} // namespace StatisticsKeyTableDetail

const std::array<StatisticsKeyTableEntry, StatisticsKeyTable::EntryCount>& StatisticsKeyTable::Entries()
{
  static const std::array<StatisticsKeyTableEntry, EntryCount> entries = {{
      {true, 3, L"ActionID"},                                  // 0
      {false, 3, L"PortwellID"},                               // 1
      {false, 1, L"VersionMajor"},                             // 2
      {false, 1, L"VersionMinor"},                             // 3
      {false, 3, L"VersionBuild"},                             // 4
      {false, 1, L"Module"},                                   // 5
      {false, 3, L""},                                         // 6
      {false, 7, L"KXLanguage"},                               // 7
      {false, 7, L"WindowsLanguage"},                          // 8
      {false, 5, L"WindowsCountry"},                           // 9
      {false, 3, L"WindowsVersion"},                           // 10
      {false, 0, L"UserIsAdministrator"},                      // 11
      {false, 1, L"NumberOfMonitors"},                         // 12
      {false, 0, L"VPNInstalled"},                             // 13
      {false, 0, L"ListenOnPort80"},                           // 14
      {false, 0, L"ListenOnPort5938"},                         // 15
      {false, 1, L"ProxySettings"},                            // 16
      {false, 0, L"BuddyListLoggedIn"},                        // 17
      {false, 0, L"BuddyListAutologin"},                       // 18
      {false, 0, L"AutoStartAsService"},                       // 19
      {false, 0, L"MimimizeToTray"},                           // 20
      {false, 0, L"PermanentPassword"},                        // 21
      {false, 1, L"PasswordStrength"},                         // 22
      {false, 0, L"OptionsOnlyAdmin"},                         // 23
      {false, 0, L"BuddyChatUsed"},                            // 24
      {false, 0, L"BlacklistUsed"},                            // 25
      {false, 0, L"WhitelistUsed"},                            // 26
      {false, 0, L"QuickButtonDisabled"},                      // 27
      {false, 1, L"DEPRECATED_AccessControlOutgoing"},         // 28
      {false, 1, L"DEPRECATED_AccessControlIncoming"},         // 29
      {false, 0, L"DisplayNameUsed"},                          // 30
      {false, 0, L"AliasesForIDs"},                            // 31
      {true, 1, L"SessionType"},                               // 32
      {true, 1, L"ActiveConnectionType"},                      // 33
      {true, 3, L"TimeoutSecs"},                               // 34
      {true, 3, L"ConnectionDuration"},                        // 35
      {true, 0, L"ConnectionSmartAccess"},                     // 36
      {true, 0, L"ConnectionQuickButton"},                     // 37
      {true, 0, L"VPNUsed"},                                   // 38
      {true, 0, L"SessionRecorded"},                           // 39
      {true, 0, L"SessionChatUsed"},                           // 40
      {true, 0, L"WhiteboardUsed"},                            // 41
      {true, 0, L"CtrlAltDelUsed"},                            // 42
      {true, 0, L"RemoteSystemInfoUsed"},                      // 43
      {true, 0, L"RemoteResolutionChanged"},                   // 44
      {true, 0, L"RemoteRebootUsed"},                          // 45
      {true, 0, L"RemoteLogoffUsed"},                          // 46
      {true, 0, L"RemoteUpdateUsed"},                          // 47
      {true, 0, L"RemoteSafeRebootUsed"},                      // 48
      {true, 0, L"DirectionWasChanged"},                       // 49
      {true, 0, L"FiletransferUsed"},                          // 50
      {true, 0, L"PresentationPaused"},                        // 51
      {true, 1, L"ConcurrentRCSessions"},                      // 52
      {true, 1, L"ConcurrentPRSessions"},                      // 53
      {true, 0, L"IsWebConnector"},                            // 54
      {true, 0, L"SingleWindowSelected"},                      // 55
      {true, 0, L"WindowsAuthUsed"},                           // 56
      {true, 1, L"QualityMode"},                               // 57
      {true, 1, L"ClientScaling"},                             // 58
      {true, 0, L"AmazonDemo"},                                // 59
      {true, 0, L"EnableInputInPres"},                         // 60
      {true, 0, L"DesktopNotAvailable"},                       // 61
      {true, 0, L"ConnectDeniedInvisible"},                    // 62
      {true, 0, L"ConnectDeniedWrongVersion"},                 // 63
      {true, 0, L"VoipSent"},                                  // 64
      {true, 0, L"VideoSent"},                                 // 65
      {true, 0, L"TelConPinRequest"},                          // 66
      {false, 0, L"AppSelSetInOptions"},                       // 67
      {true, 0, L"AppSelUsedInSession"},                       // 68
      {true, 0, L"ServerControlShown"},                        // 69
      {false, 0, L"VideoCamIsPresent"},                        // 70
      {false, 0, L"DEPRECATED_SpeakersPresent"},               // 71
      {false, 0, L"DEPRECATED_MicrophonePresent"},             // 72
      {false, 0, L"MultiUserSupport"},                         // 73
      {false, 0, L"ListenOnPort443"},                          // 74
      {true, 2, L"ReconnectsPerformed"},                       // 75
      {true, 1, L"EndSessionReason"},                          // 76
      {true, 0, L"SessionGracefullyClosed"},                   // 77
      {true, 0, L"LockWorkStation"},                           // 78
      {false, 0, L"ListenPort80Deactivated"},                  // 79
      {true, 0, L"DragNDropFiletransfer"},                     // 80
      {false, 0, L"AddPartnerButtonUsed"},                     // 81
      {false, 1, L"KAConnectionMode"},                         // 82
      {false, 0, L"ZUVWithAccount"},                           // 83
      {false, 0, L"ZUVWithDisclamer"},                         // 84
      {false, 0, L"BlackWhitelistAccounts"},                   // 85
      {false, 0, L"MonitorDriverInstalled"},                   // 86
      {false, 0, L"OptionsPasswordSafe"},                      // 87
      {false, 0, L"ProxyFoundInPAC"},                          // 88
      {false, 0, L"ChatToMachineDisabled"},                    // 89
      {false, 0, L"ChatToMachineUsed"},                        // 90
      {true, 0, L"RemoteRebootReconnect"},                     // 91
      {false, 0, L"RemoteAccessWizardUsed"},                   // 92
      {false, 0, L"RemoteAccessWizardAccountCreated"},         // 93
      {false, 1, L"RemoteAccessWizardAccountCreatedVia"},      // 94
      {false, 0, L"RemoteAccessWizardAddedComputerToAccount"}, // 95
      {false, 1, L"PreferredConnectionMode"},                  // 96
      {false, 0, L"UseOldPresentationMode"},                   // 97
      {true, 1, L"UDPLocalNAT"},                               // 98
      {true, 1, L"UDPRemoteNAT"},                              // 99
      {true, 1, L"UDPPingVersion"},                            // 100
      {true, 2, L"UDPExternalPort"},                           // 101
      {false, 2, L"LocalScreenWidth"},                         // 102
      {false, 2, L"LocalScreenHeight"},                        // 103
      {false, 6, L"AndroidModel"},                             // 104
      {true, 0, L"UseUDP"},                                    // 105
      {true, 0, L"UDPoverLAN"},                                // 106
      {true, 3, L"BandWidth"},                                 // 107
      {true, 2, L"Latency"},                                   // 108
      {false, 7, L"Platform"},                                 // 109
      {true, 0, L"RDPSession"},                                // 110
      {false, 1, L"OSType"},                                   // 111
      {true, 0, L"UDPHeartbeatLost"},                          // 112
      {true, 1, L"PassiveConnectionType"},                     // 113
      {false, 0, L"PresAutostart"},                            // 114
      {true, 6, L"MachineIdentifier"},                         // 115
      {true, 1, L"MaxUDPPunches"},                             // 116
      {true, 1, L"ScamBlockerResult"},                         // 117
      {true, 3, L"SendFileNumberOfFiles"},                     // 118
      {false, 0, L"ClientTabsEnabled"},                        // 119
      {true, 6, L"SdkSupportedAppIdentifier"},                 // 120
      {true, 6, L"SdkToken"},                                  // 121
      {true, 3, L"SupporterAccountId"},                        // 122
      {true, 6, L"SdkVendorIdentifier"},                       // 123
      {true, 1, L"UdpReestablishmentAttempts"},                // 124
      {true, 1, L"UdpToRouterStatus"},                         // 125
      {true, 3, L"RouterActiveDuration"},                      // 126
      {true, 3, L"UdpActiveDuration"},                         // 127
      {true, 3, L"UdpToRouterActiveDuration"},                 // 128
      {false, 8, L"AccessControlOutgoing"},                    // 129
      {false, 8, L"AccessControlIncoming"},                    // 130
  }};
  return entries;
}

const StatisticsKeyTableEntry* StatisticsKeyTable::Find(uint64_t index)
{
  return index < EntryCount ? &Entries()[static_cast<size_t>(index)] : nullptr;
}

bool StatisticsKeyTable::AcceptsNumber(uint64_t index, int64_t value)
{
  const StatisticsKeyTableEntry* entry = Find(index);
  if (!entry)
    return false;
  switch (entry->kind)
  {
  case StatisticsKeyKind_Bool:
    return value == 0 || value == 1;
  case StatisticsKeyKind_SmallNumber:
    return value >= 0 && value <= 255;
  case StatisticsKeyKind_Number16:
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
  case StatisticsKeyKind_Number32:
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  case StatisticsKeyKind_Number64:
    return true;
  default:
    return false;
  }
}

bool StatisticsKeyTable::AcceptsText(uint64_t index, const std::wstring& text)
{
  const StatisticsKeyTableEntry* entry = Find(index);
  const size_t limit = entry ? StatisticsKeyTableDetail::TextLimit(entry->kind) : 0;
  return limit != 0 && text.size() <= limit;
}

bool StatisticsKeyTable::AcceptsBytes(uint64_t index, const ByteArrayTuple& bytes)
{
  const StatisticsKeyTableEntry* entry = Find(index);
  return entry && entry->kind == StatisticsKeyKind_ByteArray && ByteArrayHelper::Detail::Bytes(bytes).second != 0;
}

bool StatisticsKeyTable::IsValidParameter(uint64_t index, const ByteArrayTuple& bytes)
{
  const StatisticsKeyTableEntry* entry = Find(index);
  if (!entry)
    return false;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  switch (entry->kind)
  {
  case StatisticsKeyKind_Bool:
  case StatisticsKeyKind_SmallNumber:
    return length == 1 && AcceptsNumber(index, data[0]);
  case StatisticsKeyKind_Number16:
    return length == 2;
  case StatisticsKeyKind_Number32:
    return length == 4;
  case StatisticsKeyKind_Number64:
    return length == 8;
  case StatisticsKeyKind_Text2:
  case StatisticsKeyKind_Text10:
  case StatisticsKeyKind_Text1000:
    // Whole UTF-16 units ending in the NUL unit.
    if (length < 2 || length % 2 != 0 || data[length - 2] != 0 || data[length - 1] != 0)
      return false;
    return AcceptsText(index, ByteArrayHelper::ToWString(data, length, true));
  case StatisticsKeyKind_ByteArray:
    return AcceptsBytes(index, bytes);
  default:
    return false;
  }
}

} // namespace kxhelper
