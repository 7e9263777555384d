// The key tables: exact texts, in declaration order.
#include "Core/Helper/Settings/SettingsKeyTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SettingsKeyTableTests
{

TEST(SettingsKeyTable, BaseKeysInDeclarationOrder)
{
  const std::vector<std::wstring> expected = {L"DeviceAuthenticationToken",
                                              L"RequestDeviceAuthenticationToken",
                                              L"ClientIC",
                                              L"ClientID",
                                              L"Gatewayname",
                                              L"KeepAliveServerName",
                                              L"Logging",
                                              L"LogLevelVerboseStarted",
                                              L"Log_Level",
                                              L"Version",
                                              L"PreviousVersion",
                                              L"Uses_CustomServer",
                                              L"IPC_Port_Service",
                                              L"UseTestMasterKeys",
                                              L"Service_Installation_Status",
                                              L"MIDVersion",
                                              L"MIDBetaVersion",
                                              L"MIDAttractionGUID",
                                              L"MIDAttractionGUIDBackup",
                                              L"MIDInitiativeGUID",
                                              L"MIDForceUpdate",
                                              L"ProxyUsername",
                                              L"Proxy_Type",
                                              L"Proxy_IP",
                                              L"SharedMemoryIPC",
                                              L"SharedMemoryIPCFallback",
                                              L"EnableIPv6DNSResolution",
                                              L"CurlVerboseLogging",
                                              L"EnabledProxyAuthMethods"};
  std::vector<std::wstring> actual;
  for (const std::wstring* const* key = kxhelper::SettingsKeys::All; *key; ++key)
    actual.push_back(**key);
  EXPECT_EQ(actual, expected);
}

TEST(SettingsKeyTable, TextsAreExactIncludingCaseAndUnderscores)
{
  namespace F = kxhelper::RemoteSettingFields;
  namespace P = kxhelper::RemoteSettingPolicies;
  EXPECT_EQ(kxhelper::SettingsKeys::Proxy_IP, L"Proxy_IP");
  EXPECT_EQ(F::ConferenceCall::CustomData, "custom_data");
  EXPECT_EQ(F::ConferenceCall::TypeKestrix, "Kestrix");
  EXPECT_EQ(F::SessionRecordingPlatform::Nestwork, "Nestwork");
  EXPECT_EQ(F::BlackWhiteList::WhiteListPortwellIds, "WhiteListPortwellIds");
  EXPECT_EQ(P::Structure::ActiveDirectoryPolicy, "Active Directory Policy");
  EXPECT_EQ(P::Names::RemoteControlAutoRecordSessionsEnforced, "RemoteControlAutoRecordSessionsEnforced");
  EXPECT_EQ(P::Names::EnableLogging, "EnableLogging");
  EXPECT_EQ(P::Modules::SoftwareConfigurationPolicy, "SoftwareConfigurationPolicy");
}

TEST(SettingsKeyTable, EqualTextsOfDifferentGroupsAreDistinctConstants)
{
  namespace F = kxhelper::RemoteSettingFields;
  EXPECT_NE(&F::RemoteControlAccess::AccessType, &F::MeetingAccess::AccessType);
  EXPECT_EQ(F::RemoteControlAccess::AccessType, F::MeetingAccess::AccessType);
  EXPECT_EQ(F::ScreenQuality::Mode, F::WakeOnLan::Mode);
}

} // namespace SettingsKeyTableTests
