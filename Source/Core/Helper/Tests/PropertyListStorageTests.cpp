// The property-list storage: typed values in the preferences files, key paths as nested
// dictionaries, the storage of each scope and process, the import of older settings, and damaged
// files through the persistent domain.
#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Settings/CreateStorageInterface.h"
#include "Core/Helper/Settings/ISettingsDomainDefinitions.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/SettingsDomainDefinitions.h"
#include "Core/Helper/Settings/SettingsDomainPersistent.h"
#include "Core/Helper/Settings/StoragePlistOSX.h"
#include "TestSupport/LogCapture.h"

#include "Platform/Preferences/KXPreferences.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace PropertyListStorageTests
{

using kxhelper::ByteArrayTuple;
using kxhelper::StoragePlistBase;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using User = KXPreferences::User;
using Host = KXPreferences::Host;
using Value = KXPreferenceValue;

std::string DomainName()
{
  std::string name = std::string("com.kestrix.test.") + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ByteArrayTuple Bytes(std::vector<unsigned char> bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

std::vector<unsigned char> ToVector(const ByteArrayTuple& bytes)
{
  const unsigned char* data = bytes.get<1>().get();
  return data ? std::vector<unsigned char>(data, data + bytes.get<0>()) : std::vector<unsigned char>();
}

class PropertyListStorage : public testing::Test
{
protected:
  const std::string id = DomainName();

  std::shared_ptr<StoragePlistBase> Open() const
  {
    return std::make_shared<StoragePlistBase>(id, User::CurrentUser, Host::AnyHost);
  }
  std::optional<Value> Raw(const std::string& key) const
  {
    return KXPreferences::copyValue(key, id, User::CurrentUser, Host::AnyHost);
  }
  void SetRaw(const std::string& key, const Value& value) const
  {
    KXPreferences::setValue(key, value, id, User::CurrentUser, Host::AnyHost);
    KXPreferences::synchronize(id, User::CurrentUser, Host::AnyHost);
  }
  std::string File() const { return KXPreferences::filePath(id, User::CurrentUser, Host::AnyHost); }
};

TEST_F(PropertyListStorage, TypedValuesRoundTripThroughTheFile)
{
  {
    auto storage = Open();
    storage->SaveInt(L"Int", -7);
    storage->SaveInt64(L"Int64", std::numeric_limits<int64_t>::min());
    storage->SaveDouble(L"Double", 0.1);
    storage->SaveString(L"Text", L"Gr\u00fc\u00dfe \U0001F600");
    storage->SaveByteArray(L"Bytes", Bytes({0, 1, 255}));
    storage->SaveByteArray(L"NoBytes", ByteArrayTuple(0, {}));
    storage->SaveStringVector(L"Texts", {L"a", L""});
    storage->SaveIntVector(L"Ints", {1, -2});
    storage->SaveInt64Vector(L"Int64s", {int64_t(1) << 40});
    storage->SaveBoolVector(L"Bools", {true, false});
    storage->SaveByteArrayVector(L"BytesList", {Bytes({1}), ByteArrayTuple(0, {})});
  }
  // As another process would see it.
  KXPreferences::discardCaches();
  auto storage = Open();
  EXPECT_EQ(storage->LoadInt(L"Int"), std::make_pair(true, int32_t(-7)));
  EXPECT_EQ(storage->LoadInt64(L"Int64"), std::make_pair(true, std::numeric_limits<int64_t>::min()));
  EXPECT_EQ(storage->LoadDouble(L"Double"), std::make_pair(true, 0.1));
  EXPECT_EQ(storage->LoadString(L"Text"), std::wstring(L"Gr\u00fc\u00dfe \U0001F600"));
  EXPECT_EQ(ToVector(*storage->LoadByteArray(L"Bytes")), (std::vector<unsigned char>{0, 1, 255}));
  ASSERT_TRUE(storage->LoadByteArray(L"NoBytes"));
  EXPECT_EQ(storage->LoadByteArray(L"NoBytes")->get<0>(), 0u);
  EXPECT_EQ(storage->LoadStringVector(L"Texts"), (std::vector<std::wstring>{L"a", L""}));
  EXPECT_EQ(storage->LoadIntVector(L"Ints"), (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(storage->LoadInt64Vector(L"Int64s"), (std::vector<int64_t>{int64_t(1) << 40}));
  EXPECT_EQ(storage->LoadBoolVector(L"Bools"), (std::vector<bool>{true, false}));
  const auto list = storage->LoadByteArrayVector(L"BytesList");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(ToVector((*list)[0]), (std::vector<unsigned char>{1}));
  EXPECT_EQ((*list)[1].get<0>(), 0u);
  EXPECT_THAT(storage->GetKeys(), UnorderedElementsAre(L"Int", L"Int64", L"Double", L"Text", L"Bytes", L"NoBytes",
                                                       L"Texts", L"Ints", L"Int64s", L"Bools", L"BytesList"));
  // The stored kinds are those another reader expects.
  EXPECT_TRUE(Raw("Int")->isInteger());
  EXPECT_TRUE(Raw("Double")->isReal());
  EXPECT_TRUE(Raw("Bools")->arrayValue()[0].isBoolean());
}

TEST_F(PropertyListStorage, LoadsFindNothingForOtherKindsAndVectorsKeepWhatConverts)
{
  SetRaw("Text", Value::string("5"));
  SetRaw("Big", Value::integer(int64_t(1) << 40));
  SetRaw("Fraction", Value::real(2.5));
  SetRaw("Whole", Value::real(4.0));
  SetRaw("Mixed", Value::array({Value::integer(1), Value::string("x"), Value::real(2.0), Value::real(2.5),
                                Value::boolean(true), Value::data({1})}));
  SetRaw("Empty", Value::array());
  auto storage = Open();
  EXPECT_FALSE(storage->LoadInt(L"Text").first);
  EXPECT_FALSE(storage->LoadString(L"Big"));
  EXPECT_FALSE(storage->LoadInt(L"Big").first);
  EXPECT_EQ(storage->LoadInt64(L"Big"), std::make_pair(true, int64_t(1) << 40));
  EXPECT_FALSE(storage->LoadInt(L"Fraction").first);
  EXPECT_EQ(storage->LoadInt(L"Whole"), std::make_pair(true, 4));
  EXPECT_EQ(storage->LoadDouble(L"Big"), std::make_pair(true, double(int64_t(1) << 40)));
  EXPECT_FALSE(storage->LoadByteArray(L"Text"));
  EXPECT_FALSE(storage->LoadInt(L"Missing").first);

  EXPECT_EQ(storage->LoadIntVector(L"Mixed"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(storage->LoadInt64Vector(L"Mixed"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(storage->LoadStringVector(L"Mixed"), (std::vector<std::wstring>{L"x"}));
  EXPECT_EQ(storage->LoadBoolVector(L"Mixed"), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(storage->LoadByteArrayVector(L"Mixed")->size(), 1u);
  EXPECT_EQ(storage->LoadIntVector(L"Empty"), std::vector<int32_t>{});
  EXPECT_FALSE(storage->LoadIntVector(L"Text"));
  EXPECT_FALSE(storage->LoadStringVector(L"Missing"));
}

TEST_F(PropertyListStorage, KeyPathsAreNestedDictionaries)
{
  auto storage = Open();
  storage->SaveInt(L"A\\B\\C", 1);
  EXPECT_EQ(Raw("A"), Value::dictionary({{"B", Value::dictionary({{"C", Value::integer(1)}})}}));
  EXPECT_EQ(storage->LoadInt(L"A\\B\\C"), std::make_pair(true, 1));
  EXPECT_TRUE(storage->HasKey(L"A\\B\\C"));
  EXPECT_TRUE(storage->HasKey(L"A\\B"));
  EXPECT_FALSE(storage->HasKey(L"A\\X"));
  EXPECT_THAT(storage->GetKeys(), ElementsAre(L"A"));

  // Removing the only leaf removes the whole top-level key.
  EXPECT_TRUE(storage->DeleteValue(L"A\\B\\C"));
  EXPECT_FALSE(Raw("A"));

  // A sibling keeps the dictionaries alive.
  storage->SaveInt(L"A\\B\\C", 1);
  storage->SaveString(L"A\\B\\D", L"d");
  storage->DeleteValue(L"A\\B\\C");
  EXPECT_EQ(Raw("A"), Value::dictionary({{"B", Value::dictionary({{"D", Value::string("d")}})}}));

  // A path through a string finds nothing; writing through it replaces the string by a dictionary.
  storage->SaveString(L"S", L"text");
  EXPECT_FALSE(storage->LoadInt(L"S\\X").first);
  EXPECT_FALSE(storage->HasKey(L"S\\X"));
  storage->SaveString(L"A", L"flat");
  EXPECT_FALSE(storage->LoadString(L"A\\B"));
  storage->SaveInt(L"A\\B", 2);
  EXPECT_EQ(Raw("A"), Value::dictionary({{"B", Value::integer(2)}}));
  // Deleting something that is not there still reports success.
  EXPECT_TRUE(storage->DeleteValue(L"Nothing\\Here"));
  EXPECT_TRUE(storage->DeleteValue(L"Nothing"));
}

TEST_F(PropertyListStorage, PruningDiscountsEmptyInnerDictionariesLevelByLevel)
{
  auto storage = Open();
  storage->SaveInt(L"T\\M\\N\\Leaf", 1);
  // An empty dictionary deeper on the path stays unless the whole branch is empty.
  SetRaw("T", Value::dictionary({{"M", Value::dictionary({{"N", Value::dictionary({{"Leaf", Value::integer(1)}})},
                                                          {"Other", Value::dictionary()}})}}));
  storage->DeleteValue(L"T\\M\\N\\Leaf");
  EXPECT_EQ(Raw("T"), Value::dictionary(
                          {{"M", Value::dictionary({{"N", Value::dictionary()}, {"Other", Value::dictionary()}})}}));
  storage->SaveInt(L"U\\M\\N\\Leaf", 1);
  storage->DeleteValue(L"U\\M\\N\\Leaf");
  EXPECT_FALSE(Raw("U"));
}

TEST_F(PropertyListStorage, OpeningMovesFlatPathKeysIntoTheNestedForm)
{
  SetRaw("Temp\\SecurityPasswordExported", Value::data({1, 2, 3}));
  SetRaw("Temp", Value::dictionary({{"Other", Value::integer(1)}}));
  auto storage = Open();
  EXPECT_FALSE(Raw("Temp\\SecurityPasswordExported"));
  EXPECT_EQ(Raw("Temp"),
            Value::dictionary({{"Other", Value::integer(1)}, {"SecurityPasswordExported", Value::data({1, 2, 3})}}));
  EXPECT_EQ(ToVector(*storage->LoadByteArray(L"Temp\\SecurityPasswordExported")),
            (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(PropertyListStorage, ScopesOfTheStorages)
{
  EXPECT_EQ(StoragePlistBase(id, User::CurrentUser, Host::AnyHost).GetScope(), 2);
  EXPECT_EQ(StoragePlistBase(id, User::AnyUser, Host::CurrentHost).GetScope(), 1);

  const auto user = std::dynamic_pointer_cast<StoragePlistBase>(kxhelper::CreateStorageInterface(2, true));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetScope(), 2);
  EXPECT_EQ(user->GetApplicationID(), SettingsDomainDefinitions::settingsPListName());
  EXPECT_EQ(user->GetUser(), User::CurrentUser);
  EXPECT_EQ(user->GetHost(), Host::AnyHost);

  const auto machine = std::dynamic_pointer_cast<StoragePlistBase>(kxhelper::CreateStorageInterface(1, true));
  ASSERT_TRUE(machine);
  if (kxhelper::IsProcessOwnerRootUser() || kxhelper::IsAgent())
  {
    EXPECT_EQ(machine->GetScope(), 1);
    EXPECT_EQ(machine->GetApplicationID(), SettingsDomainDefinitions::settingsPListName());
    EXPECT_EQ(machine->GetHost(), Host::CurrentHost);
  }
  else
  {
    // An ordinary user's machine settings live in a domain of the user.
    EXPECT_EQ(machine->GetScope(), 2);
    EXPECT_EQ(machine->GetApplicationID(), SettingsDomainDefinitions::settingsPListMachineName());
  }
  const auto own = kxhelper::StoragePlistOSX::Create(User::CurrentUser, std::string("com.kestrix.other"), false);
  EXPECT_EQ(own->GetApplicationID(), "com.kestrix.other");
  EXPECT_TRUE(own->IsAvailable());
}

TEST(PropertyListStorageDefinitions, NamesFromTheBrandingDomain)
{
  const std::string D = KXBranding::domainIdentifier();
  EXPECT_EQ(SettingsDomainDefinitions::settingsPath(), "/Library/Preferences/");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListName(), D + ".preferences");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListFileName(), D + ".preferences.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListMachineName(), D + ".preferences.Machine");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListMachineFileName(), D + ".preferences.Machine.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListFileDefaultName(), "com.kestrix.Kestrix.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListFileDefaultHostName(), "com.kestrix.KestrixHost.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListLegacyKX9Name(), "com.kestrix.kestrix9");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListLegacyKX9MachineFileName(), "com.kestrix.kestrix9.Machine.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListLegacyKX10FileName(), "com.kestrix.kestrix10.plist");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListLegacyKX10MachineName(), "com.kestrix.kestrix10.Machine");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListKestrixNoteName(), "com.kestrix.Kestrix-Note");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListXMMonitoringName(), "com.kestrix.xm.monitoring.preferences");
  EXPECT_EQ(SettingsDomainDefinitions::settingsPListXMEndpointProtectionName(),
            "com.kestrix.xm.endpointprotection.preferences");
  EXPECT_THAT(SettingsDomainDefinitions::settingsUserDomains(),
              ElementsAre(D + ".preferences", D + ".preferences.Machine", "com.kestrix.KestrixHost.plist",
                          "com.kestrix.Kestrix-Note"));
  // Setting up registers the names for the helper arguments.
  const auto registered = ISettingsDomainDefinitions::Registered();
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->settingsPListMachineFileName(), D + ".preferences.Machine.plist");
  EXPECT_EQ(registered->settingsPListLegacyKX10MachineFileName(), "com.kestrix.kestrix10.Machine.plist");
}

// The legacy domain that the user storage imports from.
void WriteLegacyUserSettings()
{
  const std::string legacy = SettingsDomainDefinitions::settingsPListLegacyKX10Name();
  KXPreferences::setValue("Gatewayname", Value::string("old-gw"), legacy, User::CurrentUser, Host::AnyHost);
  KXPreferences::setValue("SecurityPasswordAES", Value::data({7}), legacy, User::CurrentUser, Host::AnyHost);
  KXPreferences::synchronize(legacy, User::CurrentUser, Host::AnyHost);
}

TEST(PropertyListStorageImport, AnEmptyUserDomainTakesTheOlderSettingsOutsideTheZelioEdition)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(1);
  WriteLegacyUserSettings();
  auto storage = kxhelper::CreateStorageInterface(2, false);
  EXPECT_EQ(storage->LoadString(L"Gatewayname"), std::wstring(L"old-gw"));
  // Imported flat, then nested by the opening of the storage.
  EXPECT_EQ(ToVector(*storage->LoadByteArray(L"Temp\\SecurityPasswordExported")), std::vector<unsigned char>{7});
  EXPECT_THAT(storage->GetKeys(), UnorderedElementsAre(L"Gatewayname", L"Temp"));
}

TEST(PropertyListStorageImport, NothingIsImportedInTheZelioEditionOrWithoutImport)
{
  ZELIOTEST_IN_OWN_PROCESS();
  WriteLegacyUserSettings();
  kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition);
  EXPECT_TRUE(kxhelper::CreateStorageInterface(2, false)->GetKeys().empty());
  kxhelper::Edition::SetEdition(1);
  EXPECT_TRUE(kxhelper::CreateStorageInterface(2, true)->GetKeys().empty());
}

// A settings file that cannot be used: the settings load their defaults, the log says why, and
// the file is left alone until a setting changes.
class PropertyListStorageDamaged : public PropertyListStorage, public testing::WithParamInterface<const char*>
{
};

TEST_P(PropertyListStorageDamaged, LoadsDefaultsAndKeepsTheFileUntilASettingChanges)
{
  const std::string bytes = GetParam();
  {
    std::ofstream out(File(), std::ios::binary);
    out << bytes;
  }
  zeliotest::LogCapture capture;
  auto storage = Open();
  const kxhelper::PropertyFlags flags = kxhelper::PropertyFlag::Make(0x2, 0x1);
  kxhelper::SettingsDomainPersistent domain(1, 0);
  domain.LoadFromStorage(storage, 0, [&](const kxhelper::SettingsDomainPersistent::PropertyVisitor& visit) {
    visit(L"Log_Level", flags, kxhelper::SettingVariant());
  });
  EXPECT_TRUE(domain.GetValue(L"Log_Level").IsUndefined());
  const std::vector<std::wstring> texts = capture.Texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::wstring& text) {
                            return text.find(L"using defaults, the file stays untouched until a setting changes") !=
                                   std::wstring::npos;
                          }),
            1);
  EXPECT_EQ(ReadFile(File()), bytes);

  domain.SetPropInternal(L"Log_Level", flags, int32_t(300), int32_t(100), int32_t(100), false, 1, 1, storage,
                         kxhelper::ChangedByUser);
  EXPECT_EQ(ReadFile(File() + ".corrupt"), bytes);
  EXPECT_TRUE(capture.ContainsSubstring(L"moved the unusable file"));
  KXPreferences::discardCaches();
  EXPECT_EQ(Open()->LoadInt(L"Log_Level"), std::make_pair(true, 300));
}

INSTANTIATE_TEST_SUITE_P(Files, PropertyListStorageDamaged,
                         testing::Values("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Log_Level</key>",
                                         "Log_Level=300",
                                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>"));

TEST_F(PropertyListStorage, AStoredItemOfTheWrongTypeLoadsTheDefaultAndIsKept)
{
  SetRaw("Log_Level", Value::string("loud"));
  SetRaw("Gatewayname", Value::string("gw"));
  auto storage = Open();
  kxhelper::SettingsDomainPersistent domain(1, 0);
  domain.LoadFromStorage(storage, 0, [](const kxhelper::SettingsDomainPersistent::PropertyVisitor& visit) {
    visit(L"Log_Level", kxhelper::PropertyFlag::Make(0x2, 0x1), kxhelper::SettingVariant());
    visit(L"Gatewayname", kxhelper::PropertyFlag::Make(0x8, 0x1), kxhelper::SettingVariant());
  });
  EXPECT_TRUE(domain.GetValue(L"Log_Level").IsUndefined());
  EXPECT_EQ(domain.GetValue(L"Gatewayname"), kxhelper::SettingVariant(L"gw"));
  // Another setting's change leaves the odd item as it was.
  storage->SaveString(L"Gatewayname", L"gw2");
  KXPreferences::discardCaches();
  EXPECT_EQ(Raw("Log_Level"), Value::string("loud"));
}

} // namespace PropertyListStorageTests
