// The settings object: base keys and defaults, the caches, conversions, the logging observers,
// the client IC, and settings that arrive from outside (commands and inter-process containers),
// which may only touch the keys opened to their source.
#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Settings/ISettingsDomainPersistent.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Settings/SettingsIPCContainer.h"
#include "Core/Helper/Settings/SettingsKeyTables.h"
#include "TestSupport/LogCapture.h"

#include <boost/uuid/nil_generator.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SettingsObjectTests
{

using kxhelper::AnyValue;
using kxhelper::BCommand;
using kxhelper::ChangedByLogic;
using kxhelper::ChangedByUser;
using kxhelper::Settings;
using kxhelper::SettingsIPCContainer;
using kxhelper::SettingVariant;

constexpr kxhelper::PropertyFlags MachineKind = 1;

BCommand SettingCommand(const std::wstring& key, const AnyValue& value)
{
  BCommand command(1);
  command.AddParamString(1, key);
  command.AddParamAny(2, value, 5);
  return command;
}

kxhelper::PropertyChangedBy OriginOf(Settings& settings, const std::wstring& key)
{
  return settings.GetPropertyHandler()->GetPersistentDomain()->GetChangedBy(key);
}

// A settings object of another subsystem that opens one key of its own to the other process.
class SharedSettings : public Settings
{
public:
  SharedSettings()
    : Settings(L"shared", MachineKind)
  {
    AddProperty(L"Theme", L"light", kxhelper::PropertyFlag::Make(kxhelper::PropertyFlag::TypeString, 0x1));
    AllowWriteFrom(kxhelper::SettingsWriteSource::InterProcessContainer, L"Theme");
  }
};

TEST(SettingsObject, DeclaresTheBaseKeysWithTheirDefaults)
{
  Settings settings(L"machine", MachineKind);
  for (const std::wstring* const* key = kxhelper::SettingsKeys::All; *key; ++key)
    EXPECT_TRUE(settings.HasProperty(**key)) << std::string((*key)->begin(), (*key)->end());
  EXPECT_EQ(settings.GetInt(L"Log_Level"), 100);
  EXPECT_EQ(settings.GetInt(L"IPC_Port_Service"), 5939);
  EXPECT_EQ(settings.GetInt(L"EnabledProxyAuthMethods"), -1);
  EXPECT_EQ(settings.GetInt(L"Proxy_Type"), 1);
  EXPECT_TRUE(settings.GetBool(L"Logging"));
  EXPECT_TRUE(settings.GetBool(L"SharedMemoryIPCFallback"));
  EXPECT_FALSE(settings.GetBool(L"UseTestMasterKeys"));
  EXPECT_EQ(settings.GetByteArrayPtrTuple(L"DeviceAuthenticationToken").get<0>(), 0u);
  EXPECT_EQ(settings.GetPropertyFlags(L"Logging"), 0x0000001020015109ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"DeviceAuthenticationToken"), 0x00000020C000046Dull);
  EXPECT_EQ(settings.GetPropertyFlags(L"Uses_CustomServer") & 0x3, 0u) << "neither loaded nor stored";
  EXPECT_EQ(settings.GetSettingsTypeName(), L"MachineSettings");
}

TEST(SettingsObject, CachesFollowClientIdAndVersion)
{
  Settings settings(L"machine", MachineKind);
  EXPECT_EQ(settings.GetClientID(), 0);
  EXPECT_EQ(settings.GetVersion(), L"");
  settings.SetValue(L"ClientID", int32_t(1234), false, ChangedByUser);
  settings.SetWString(L"Version", L"15.2.1");
  EXPECT_EQ(settings.GetClientID(), 1234);
  EXPECT_EQ(settings.GetVersion(), L"15.2.1");
}

TEST(SettingsObject, VectorReadsOfAnotherKindAreEmptyWithoutALog)
{
  Settings settings(L"machine", MachineKind);
  settings.AddProperty(L"Ids", std::vector<int32_t>{1, 2}, kxhelper::PropertyFlag::Make(0x42, 0x1));
  zeliotest::LogCapture capture;
  EXPECT_TRUE(settings.GetIntVector(L"Log_Level").empty());
  EXPECT_TRUE(settings.GetStringVector(L"Ids").empty());
  EXPECT_EQ(settings.GetIntVector(L"Ids"), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(SettingsObject, ConvertsEnableLoggingThroughTheDefaultConverterFirst)
{
  Settings settings(L"machine", MachineKind);
  const auto result = settings.Convert(L"EnableLogging", SettingVariant(false), true);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].key, L"Logging");
  EXPECT_EQ(result[0].value, SettingVariant(false));
  EXPECT_TRUE(result[0].flag);
  EXPECT_TRUE(settings.Convert(L"enablelogging", SettingVariant(false), true, 7).empty());
}

TEST(SettingsObject, InternalObserversApplyTheLogLevel)
{
  zeliotest::LogCapture capture(100);
  Settings settings(L"machine", MachineKind);
  settings.RegisterInternalObservers();
  settings.SetValue(L"Log_Level", int32_t(300), false, ChangedByUser);
  EXPECT_EQ(kxhelper::GetLogLevel(), 300);
  settings.SetValue(L"Log_Level", int32_t(70), false, ChangedByUser);
  EXPECT_EQ(kxhelper::GetLogLevel(), 70);
}

TEST(SettingsObject, EnsureClientICDrawsOnceAndNeverZero)
{
  Settings settings(L"machine", MachineKind);
  settings.EnsureClientIC();
  const int32_t drawn = settings.GetInt(L"ClientIC");
  EXPECT_NE(drawn, 0);
  settings.EnsureClientIC();
  EXPECT_EQ(settings.GetInt(L"ClientIC"), drawn);
}

TEST(SettingsObject, CommandSetsOnlyKeysOpenToCommands)
{
  zeliotest::LogCapture capture;
  Settings settings(L"machine", MachineKind);

  settings.SetFromBCommand(SettingCommand(L"Log_Level", AnyValue(int32_t(200))));
  EXPECT_EQ(settings.GetInt(L"Log_Level"), 200);
  EXPECT_EQ(OriginOf(settings, L"Log_Level"), ChangedByLogic);

  const std::vector<std::pair<std::wstring, AnyValue>> refused = {
      {L"Gatewayname", AnyValue(L"evil.example")}, {L"IPC_Port_Service", AnyValue(int32_t(1))},
      {L"UseTestMasterKeys", AnyValue(true)},      {L"Proxy_IP", AnyValue(L"10.0.0.1")},
      {L"ClientID", AnyValue(int32_t(7))},         {L"NotDeclared", AnyValue(int32_t(7))}};
  for (const auto& entry : refused)
  {
    const SettingVariant before = settings.GetValue(entry.first);
    settings.SetFromBCommand(SettingCommand(entry.first, entry.second));
    EXPECT_EQ(settings.GetValue(entry.first), before);
  }
  EXPECT_TRUE(capture.Contains(L"Settings: refused to set 'Gatewayname' from a command"));
  EXPECT_EQ(settings.GetClientID(), 0);
}

TEST(SettingsObject, MalformedCommandsChangeNothingAndThrowNothing)
{
  zeliotest::LogCapture capture;
  Settings settings(L"machine", MachineKind);

  settings.SetFromBCommand(BCommand(1));
  settings.SetFromBCommand(SettingCommand(L"", AnyValue(int32_t(200))));
  // A value of another kind than the key's.
  settings.SetFromBCommand(SettingCommand(L"Log_Level", AnyValue(L"300")));
  // A vector descriptor of no known element kind.
  BCommand unknownVector = SettingCommand(L"Log_Level", AnyValue(int32_t(1)));
  unknownVector.AddParamUINT64(5, 0x0000004000000000ull);
  settings.SetFromBCommand(unknownVector);

  EXPECT_EQ(settings.GetInt(L"Log_Level"), 100);
  EXPECT_EQ(OriginOf(settings, L"Log_Level"), ChangedByUser) << "nothing was recorded";
}

TEST(SettingsObject, ContainerSetsDifferingValuesOfOpenKeysAsLogic)
{
  zeliotest::LogCapture capture;
  SharedSettings settings;
  SettingsIPCContainer container;
  container.values[L"Log_Level"] = {SettingVariant(int32_t(100)), false};
  container.values[L"Logging"] = {SettingVariant(false), true};
  container.values[L"Theme"] = {SettingVariant(L"dark"), false};
  container.values[L"Gatewayname"] = {SettingVariant(L"elsewhere"), false};
  container.values[L"Version"] = {SettingVariant(int32_t(5)), false};

  settings.ReceivedSetPropertyContainer(container);

  EXPECT_EQ(OriginOf(settings, L"Log_Level"), ChangedByUser) << "an equal value is skipped";
  EXPECT_FALSE(settings.GetBool(L"Logging"));
  EXPECT_EQ(OriginOf(settings, L"Logging"), ChangedByLogic);
  EXPECT_EQ(settings.GetString(L"Theme"), L"dark");
  EXPECT_EQ(settings.GetString(L"Gatewayname"), L"");
  EXPECT_EQ(settings.GetString(L"Version"), L"");
  EXPECT_TRUE(capture.Contains(L"Settings: refused to set 'Gatewayname' from another process"));
  EXPECT_FALSE(settings.IsWritableFrom(kxhelper::SettingsWriteSource::Command, L"Theme"));
}

TEST(SettingsObjectIPCContainer, TravelsAsOneCommandAndBack)
{
  SettingsIPCContainer container;
  container.domainId.data[3] = 7;
  container.priority = -4;
  container.name = L"Richtlinie \u00e4";
  container.versionId = boost::uuids::nil_uuid();
  container.versionId->data[15] = 1;
  container.values[L"A"] = {SettingVariant(int32_t(1)), true};
  container.values[L"B"] = {SettingVariant(std::vector<std::wstring>{L"x", L"y"}), false};
  container.values[L"C"] = {SettingVariant(2.5), false};

  const SettingsIPCContainer back = SettingsIPCContainer::FromByteArray(container.Serialize());

  EXPECT_EQ(back.domainId, container.domainId);
  EXPECT_EQ(back.priority, -4);
  EXPECT_EQ(back.name, container.name);
  EXPECT_EQ(back.versionId, container.versionId);
  EXPECT_EQ(back.values, container.values);
}

TEST(SettingsObjectIPCContainer, ReadsTheWireForm)
{
  // Written by hand from the record layout: identifier, priority 3, "Policy", two entries and a
  // version identifier.
  static const char wire[] =
      "\x01\x05\x01\x10\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x02"
      "\x04\x00\x00\x00\x03\x00\x00\x00\x03\x06\x00\x00\x00\x50\x6f\x6c\x69\x63\x79\x04\x76\x00\x00\x00"
      "\x37\x00\x00\x00\x01\x04\x01\x14\x00\x00\x00\x4c\x00\x6f\x00\x67\x00\x5f\x00\x4c\x00\x65\x00\x76"
      "\x00\x65\x00\x6c\x00\x00\x00\x02\x04\x00\x00\x00\x2c\x01\x00\x00\x04\x01\x00\x00\x00\x00\x05\x08"
      "\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x37\x00\x00\x00\x01\x04\x01\x0c\x00\x00\x00\x4e\x00"
      "\x61\x00\x6d\x00\x65\x00\x73\x00\x00\x00\x02\x0c\x00\x00\x00\x02\x00\x00\x00\x61\x00\x02\x00\x00"
      "\x00\x62\x00\x04\x01\x00\x00\x00\x01\x05\x08\x00\x00\x00\x00\x00\x00\x00\x48\x00\x00\x00\x05\x10"
      "\x00\x00\x00\x0f\x0e\x0d\x0c\x0b\x0a\x09\x08\x07\x06\x05\x04\x03\x02\x01\x00";
  const SettingsIPCContainer container =
      SettingsIPCContainer::FromByteArray(kxhelper::MakeByteArrayTuple(wire, sizeof(wire) - 1));

  EXPECT_EQ(container.domainId.data[1], 1);
  EXPECT_EQ(container.domainId.data[15], 15);
  EXPECT_EQ(container.priority, 3);
  EXPECT_EQ(container.name, L"Policy");
  ASSERT_TRUE(container.versionId);
  EXPECT_EQ(container.versionId->data[0], 15);
  const SettingsIPCContainer::ValueMap expected = {
      {L"Log_Level", {SettingVariant(int32_t(300)), false}},
      {L"Names", {SettingVariant(std::vector<std::wstring>{L"a", L"b"}), true}}};
  EXPECT_EQ(container.values, expected);
}

TEST(SettingsObjectIPCContainer, AnythingMalformedGivesAnEmptyContainer)
{
  zeliotest::LogCapture capture;
  SettingsIPCContainer valid;
  valid.domainId.data[0] = 1;
  valid.values[L"A"] = {SettingVariant(int32_t(1)), false};
  const BCommand good = valid.ToBCommand();

  BCommand shortId = good;
  shortId.AddParam(1, "abc", 3);
  BCommand badList = good;
  badList.AddParam(4, "\x09\x00\x00\x00z", 5);
  BCommand badEntry = good;
  badEntry.AddParamVectorOfByteArray(4, {kxhelper::MakeByteArrayTuple("\x01\x05", 2)});
  BCommand badValue = good;
  BCommand entry(1);
  entry.AddParamString(1, L"A");
  entry.AddParam(2, "\x01", 1);
  entry.AddParamUINT64(5, 0x0000004000000000ull);
  badValue.AddParamVectorOfByteArray(4, {entry.Serialize()});

  for (const BCommand& command : {shortId, badList, badEntry, badValue})
    EXPECT_TRUE(SettingsIPCContainer::FromBCommand(command).IsEmpty());
  EXPECT_TRUE(SettingsIPCContainer::FromByteArray(kxhelper::MakeByteArrayTuple("\x01\x02\x03", 3)).IsEmpty());
  EXPECT_FALSE(SettingsIPCContainer::FromBCommand(good).IsEmpty());
  EXPECT_TRUE(capture.ContainsSubstring(L"SettingsIPCContainer::FromBCommand(): parse failed"));
}

} // namespace SettingsObjectTests
