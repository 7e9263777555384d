// Settings domains: the plain domain with its dump, and the persistent domain's write and load
// rules by flags, edition and process, over a fake storage.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/PropertyHandler.h"
#include "Core/Helper/Settings/SettingsDomainBase.h"
#include "Core/Helper/Settings/SettingsDomainPersistent.h"
#include "Core/Helper/Settings/SettingsDomainType.h"
#include "Core/Helper/Tests/FakeStorageInterface.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/variant/get.hpp>

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SettingsDomainTests
{

using kxhelper::PropertyFlags;
using kxhelper::SettingsDomainBase;
using kxhelper::SettingsDomainPersistent;
using kxhelper::SettingVariant;
using testing::ElementsAre;
using zeliotest::FakeStorageInterface;
namespace Flag = kxhelper::PropertyFlag;

constexpr PropertyFlags Machine = Flag::MachineSettings;
constexpr PropertyFlags User = Flag::UserSettings;

PropertyFlags Flags(uint32_t typeCode, uint32_t behaviour)
{
  return Flag::Make(typeCode, behaviour);
}

void ConfigureStorageKey()
{
  const std::vector<unsigned char> key(16, 0x11), iv(16, 0x22);
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageKey(key));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageIV(iv));
}

// ---------------------------------------------------------------- plain domain

TEST(SettingsDomainBase, HoldsValuesPerKeyAndAnswersUndefinedForOthers)
{
  const auto uuid = boost::uuids::string_generator()("{0102a3b4-c5d6-e7f8-0910-111213141516}");
  const auto domain = std::make_shared<SettingsDomainBase>(kxhelper::Enforced, "Policy", 7, uuid);
  EXPECT_TRUE(domain->IsEmpty());
  EXPECT_TRUE(domain->GetValue(L"A").IsUndefined());
  domain->SetValue(L"A", int32_t(1));
  domain->SetValue(L"A", int32_t(2));
  EXPECT_EQ(domain->GetValue(L"A"), SettingVariant(int32_t(2)));
  EXPECT_TRUE(domain->GetValue(L"a").IsUndefined());
  // An undefined value is stored like any other.
  domain->SetValue(L"B", SettingVariant());
  EXPECT_FALSE(domain->IsEmpty());
  EXPECT_EQ(domain->GetName(), "Policy");
  EXPECT_EQ(domain->GetType(), kxhelper::Enforced);
  EXPECT_EQ(domain->GetPriority(), 7);
  EXPECT_EQ(domain->GetUUID(), uuid);
}

TEST(SettingsDomainBase, DumpWritesHeaderAndEveryKindOfValue)
{
  const auto uuid = boost::uuids::string_generator()("0102a3b4-c5d6-e7f8-0910-111213141516");
  SettingsDomainBase domain(kxhelper::Defaults, "Defaults of the desk", -1, uuid);
  domain.SetValue(L"a.Undefined", SettingVariant());
  domain.SetValue(L"b.Int", int32_t(-3));
  domain.SetValue(L"c.Int64", int64_t(1) << 40);
  domain.SetValue(L"d.Double", 1.0 / 3.0);
  domain.SetValue(L"e.Bool", true);
  domain.SetValue(L"f.Text", L"Hallo");
  domain.SetValue(L"g.Bytes", kxhelper::MakeByteArrayTuple(std::vector<unsigned char>{1, 2, 3}));
  domain.SetValue(L"h.IntVector", std::vector<int32_t>{4, 5});
  domain.SetValue(L"i.TextVector", std::vector<std::wstring>{L"x"});
  domain.SetValue(L"j.BoolVector", std::vector<bool>{true, false});
  domain.SetValue(L"k.BytesVector", std::vector<kxhelper::ByteArrayTuple>{kxhelper::MakeByteArrayTuple(2)});
  domain.SetValue(L"l.EmptyVector", std::vector<int64_t>{});

  EXPECT_EQ(domain.Dump(false, {}), L"UUID:\t\t0102a3b4-c5d6-e7f8-0910-111213141516\n"
                                    L"Name:\t\tDefaults of the desk\n"
                                    L"Priority:\t4294967295\n"
                                    L"Type:\t\tDefaults\n");
  EXPECT_EQ(domain.Dump(true, {}), L"UUID:\t\t0102a3b4-c5d6-e7f8-0910-111213141516\n"
                                   L"Name:\t\tDefaults of the desk\n"
                                   L"Priority:\t4294967295\n"
                                   L"Type:\t\tDefaults\n"
                                   L"\t\t\ta.Undefined: \n"
                                   L"\t\t\tb.Int: -3\n"
                                   L"\t\t\tc.Int64: 1099511627776\n"
                                   L"\t\t\td.Double: 0.333333\n"
                                   L"\t\t\te.Bool: 1\n"
                                   L"\t\t\tf.Text: Hallo\n"
                                   L"\t\t\tg.Bytes: Length=3\n"
                                   L"\t\t\th.IntVector: \n\t\t\t\t 4\n\t\t\t\t 5\n"
                                   L"\t\t\ti.TextVector: \n\t\t\t\t x\n"
                                   L"\t\t\tj.BoolVector: \n\t\t\t\t 1\n\t\t\t\t 0\n"
                                   L"\t\t\tk.BytesVector: \n\t\t\t\t Length=2\n"
                                   L"\t\t\tl.EmptyVector: \n");
  const std::wstring filtered = domain.Dump(true, [](const std::wstring& key) { return key == L"b.Int"; });
  EXPECT_THAT(filtered, testing::EndsWith(L"Type:\t\tDefaults\n\t\t\tb.Int: -3\n"));
}

TEST(SettingsDomainBase, DumpOfAnUnknownTypeHasAnEmptyTypeLine)
{
  SettingsDomainBase domain(9, "Odd", 1, boost::uuids::uuid{});
  EXPECT_THAT(domain.Dump(true, {}), testing::EndsWith(L"Priority:\t1\nType:\t\t"));
}

TEST(SettingsDomainBase, ForEachValueWalksInKeyOrderAndMayCallBackUnderItsLock)
{
  SettingsDomainBase domain(kxhelper::Defaults, "D", 0, boost::uuids::uuid{});
  domain.SetValue(L"b", int32_t(2));
  domain.SetValue(L"a", int32_t(1));
  domain.SetValue(L"B", int32_t(0));
  std::vector<std::wstring> keys;
  domain.ForEachValue(
      [&](const std::wstring& key, const SettingVariant& value) {
        keys.push_back(key);
        // The lock is recursive: the same thread may use the domain from inside the walk.
        EXPECT_EQ(domain.GetValue(key), value);
        EXPECT_FALSE(domain.IsEmpty());
      },
      true);
  EXPECT_THAT(keys, ElementsAre(L"B", L"a", L"b"));
}

// ---------------------------------------------------------------- persistent domain: writes

class SettingsDomainPersistentWrite : public testing::Test
{
protected:
  std::shared_ptr<FakeStorageInterface> storage = std::make_shared<FakeStorageInterface>();
  std::shared_ptr<FakeStorageInterface> machineStorage = std::make_shared<FakeStorageInterface>();
  SettingsDomainPersistent domain{Machine, 0};

  SettingsDomainPersistentWrite()
  {
    domain.SetMachineStorageFactory([this] { return machineStorage; });
  }

  // A write as the property handler makes it: allowed kinds are the domain's own flags.
  void Write(const std::wstring& key, PropertyFlags flags, const SettingVariant& value,
             const SettingVariant& effective = SettingVariant(), const SettingVariant& defaultValue = SettingVariant(),
             int32_t defaults = 1, bool suppress = false, kxhelper::PropertyChangedBy by = kxhelper::ChangedByLogic)
  {
    domain.SetPropInternal(key, flags, value, effective, defaultValue, suppress, defaults, domain.GetPropertyFlags(),
                           storage, by);
  }
};

TEST_F(SettingsDomainPersistentWrite, EachTypeCodeWritesWithItsOperationAndReadsBack)
{
  ConfigureStorageKey();
  const auto bytes = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>{9, 8, 7});
  struct Case
  {
    uint32_t code;
    SettingVariant value;
    const char* write;
  };
  const std::vector<Case> cases = {
      {0x1, 2.5, "SaveDouble"},
      {0x2, int32_t(-4), "SaveInt"},
      {0x4, int64_t(1) << 50, "SaveInt64"},
      {0x8, L"text", "SaveString"},
      {0x10, true, "SaveInt"},
      {0x20, bytes, "SaveByteArray"},
      {0x42, std::vector<int32_t>{1, -2}, "SaveIntVector"},
      {0x44, std::vector<int64_t>{int64_t(1) << 40}, "SaveInt64Vector"},
      {0x48, std::vector<std::wstring>{L"a", L"b"}, "SaveStringVector"},
      {0x50, std::vector<bool>{true, false, true}, "SaveBoolVector"},
      {0x60, std::vector<kxhelper::ByteArrayTuple>{bytes}, "SaveByteArrayVector"},
      {0x88, L"secret", "SaveByteArray"},
      {0x108, L"secret", "SaveByteArray"},
      {0xA0, bytes, "SaveByteArray"},
      {0x120, bytes, "SaveByteArray"},
      {0xC2, std::vector<int32_t>{3, 4, 5}, "SaveByteArray"},
      {0x142, std::vector<int32_t>{3, 4, 5}, "SaveByteArray"},
      {0xC8, std::vector<std::wstring>{L"one", L"two"}, "SaveByteArrayVector"},
      {0x148, std::vector<std::wstring>{L"one", L"two"}, "SaveByteArrayVector"},
  };
  for (const Case& c : cases)
  {
    storage->calls.clear();
    const std::wstring key = L"Key" + std::to_wstring(c.code);
    Write(key, Flags(c.code, Machine), c.value);
    EXPECT_THAT(storage->Writes(), ElementsAre(c.write)) << std::hex << c.code;
    EXPECT_EQ(domain.GetValue(key), c.value) << std::hex << c.code;
    EXPECT_EQ(SettingsDomainPersistent::ReadFromStorage(*storage, key, Flags(c.code, Machine)), c.value)
        << std::hex << c.code;
  }
  // The bool is stored as the number 1.
  EXPECT_EQ(storage->items[L"Key16"], SettingVariant(int32_t(1)));
}

TEST_F(SettingsDomainPersistentWrite, UnchangedValueTouchesNoStorageButRecordsTheOrigin)
{
  Write(L"Gatewayname", Flags(0x8, Machine), L"gw", L"gw", L"", 1, false, kxhelper::ChangedByUser);
  EXPECT_TRUE(storage->Writes().empty());
  EXPECT_EQ(domain.GetChangedBy(L"Gatewayname"), kxhelper::ChangedByUser);
  Write(L"Gatewayname", Flags(0x8, Machine), L"gw", L"gw", L"", 1, false, kxhelper::ChangedByLogic);
  EXPECT_TRUE(storage->Writes().empty());
  EXPECT_EQ(domain.GetChangedBy(L"Gatewayname"), kxhelper::ChangedByLogic);
  EXPECT_EQ(domain.GetValue(L"Gatewayname"), SettingVariant(L"gw"));
}

TEST_F(SettingsDomainPersistentWrite, UnchangedValueIsWrittenWhenSeveralDefaultDomainsHoldTheKey)
{
  Write(L"K", Flags(0x2, Machine), int32_t(5), int32_t(5), int32_t(1), 2);
  EXPECT_THAT(storage->Writes(), ElementsAre("SaveInt"));
}

TEST_F(SettingsDomainPersistentWrite, WritingTheOnlyDefaultRemovesTheKeyFromStorage)
{
  storage->items[L"Log_Level"] = int32_t(300);
  Write(L"Log_Level", Flags(0x2, Machine), int32_t(100), int32_t(300), int32_t(100), 1);
  EXPECT_THAT(storage->Writes(), ElementsAre("DeleteValue"));
  EXPECT_EQ(storage->items.count(L"Log_Level"), 0u);
  EXPECT_EQ(domain.GetValue(L"Log_Level"), SettingVariant(int32_t(100)));

  // Loading afterwards leaves the default in effect: nothing is read for the key.
  SettingsDomainPersistent fresh(Machine, 0);
  fresh.LoadFromStorage(storage, 0, [](const SettingsDomainPersistent::PropertyVisitor& visit) {
    visit(L"Log_Level", Flags(0x2, Machine), SettingVariant());
  });
  EXPECT_TRUE(fresh.GetValue(L"Log_Level").IsUndefined());
}

TEST_F(SettingsDomainPersistentWrite, MemoryOnlyCases)
{
  struct Case
  {
    const char* name;
    PropertyFlags flags;
    bool suppress;
  };
  const std::vector<Case> cases = {
      {"0x20 never written", Flags(0x2, Machine | Flag::NotStored), false},
      {"suppress-storage", Flags(0x2, Machine), true},
      {"no allowed kind", Flags(0x2, User), false},
      {"type code 0", Flags(0x0, Machine), false},
      {"unknown type code", Flags(0x3, Machine), false},
  };
  for (const Case& c : cases)
  {
    storage->calls.clear();
    Write(L"K", c.flags, int32_t(7), int32_t(1), int32_t(1), 1, c.suppress);
    EXPECT_TRUE(storage->Writes().empty()) << c.name;
    EXPECT_EQ(domain.GetValue(L"K"), SettingVariant(int32_t(7))) << c.name;
    domain.SetValue(L"K", SettingVariant());
  }
}

TEST(SettingsDomainPersistent, UserSettingsOfRootAreKeptInMemoryOnly)
{
  auto storage = std::make_shared<FakeStorageInterface>();
  SettingsDomainPersistent domain(User, 0);
  domain.SetPropInternal(L"K", Flags(0x2, User), int32_t(7), int32_t(1), int32_t(1), false, 1, User, storage,
                         kxhelper::ChangedByUser);
  EXPECT_EQ(storage->Writes().empty(), kxhelper::IsProcessOwnerRootUser());
  EXPECT_EQ(domain.GetValue(L"K"), SettingVariant(int32_t(7)));
}

TEST_F(SettingsDomainPersistentWrite, MachineValueEqualToTheMachineStorageIsRemovedForOrdinaryUsers)
{
  machineStorage->items[L"K"] = int32_t(7);
  storage->scope = 2;
  Write(L"K", Flags(0x2, Machine), int32_t(7), int32_t(1), int32_t(1), 1);
  if (kxhelper::IsProcessOwnerRootUser())
    EXPECT_THAT(storage->Writes(), ElementsAre("SaveInt"));
  else
    EXPECT_THAT(storage->Writes(), ElementsAre("DeleteValue"));

  // The any-user storage itself is written, whoever asks.
  storage->calls.clear();
  storage->scope = 1;
  Write(L"K", Flags(0x2, Machine), int32_t(7), int32_t(1), int32_t(1), 1);
  EXPECT_THAT(storage->Writes(), ElementsAre("SaveInt"));
}

TEST_F(SettingsDomainPersistentWrite, AValueOfTheWrongAlternativeRaisesAndChangesNothing)
{
  EXPECT_THROW(Write(L"Gatewayname", Flags(0x8, Machine), int32_t(1)), boost::bad_get);
  EXPECT_TRUE(storage->Writes().empty());
  EXPECT_TRUE(domain.GetValue(L"Gatewayname").IsUndefined());
  EXPECT_EQ(domain.GetChangedBy(L"Gatewayname"), kxhelper::ChangedByUser);
  EXPECT_THROW(Write(L"Flag", Flags(0x10, Machine), int32_t(1)), boost::bad_get);
  EXPECT_THROW(Write(L"Secret", Flags(0x108, Machine), std::vector<std::wstring>{}), boost::bad_get);
}

TEST_F(SettingsDomainPersistentWrite, StorageFailuresAreLoggedAndTheValueIsStillSet)
{
  zeliotest::LogCapture capture;
  storage->throwOnWrite = true;
  Write(L"A", Flags(0x2, Machine), int32_t(2), int32_t(1), int32_t(1), 1);
  EXPECT_TRUE(capture.ContainsSubstring(
      L"SettingsDomainPersistent::SetPropInternal() save to storage exception: write failed"));
  EXPECT_EQ(domain.GetValue(L"A"), SettingVariant(int32_t(2)));
  EXPECT_EQ(domain.GetChangedBy(L"A"), kxhelper::ChangedByLogic);

  storage->throwOnDelete = true;
  Write(L"B", Flags(0x2, Machine), int32_t(1), int32_t(2), int32_t(1), 1);
  EXPECT_TRUE(
      capture.ContainsSubstring(L"SettingsDomainPersistent::SetPropInternal() DeleteValue exception: delete failed"));
  EXPECT_EQ(domain.GetValue(L"B"), SettingVariant(int32_t(1)));
}

TEST_F(SettingsDomainPersistentWrite, EditionsDecideWhatIsWritten)
{
  ZELIOTEST_IN_OWN_PROCESS();
  struct Case
  {
    int edition;
    uint32_t behaviour;
    bool storedAlready;
    bool written;
  };
  const std::vector<Case> cases = {
      {1, 0, false, true},
      {5, Flag::Portable, false, false}, // the portable edition writes nothing
      {2, 0, false, false},              // Tidecare without 0x100
      {2, Flag::StoredWhenPresent, false, false},
      {2, Flag::StoredWhenPresent, true, true}, // ... only over a value stored already
      {3, Flag::Tidecare, false, true},
      {25, Flag::Tidecare, false, true},
      {25, 0, true, false},
      {25, Flag::StoredWhenPresent, true, true},
      {10, 0, false, false},
      {11, Flag::Tidecare, false, false},
      {20, Flag::Tidelink, false, true},
      {10, Flag::StoredWhenPresent, true, true},
      {26, 0, false, true},
  };
  for (const Case& c : cases)
  {
    kxhelper::Edition::SetEdition(c.edition);
    storage->items.clear();
    if (c.storedAlready)
      storage->items[L"K"] = int32_t(0);
    storage->calls.clear();
    Write(L"K", Flags(0x2, Machine | c.behaviour), int32_t(9), int32_t(0), int32_t(0), 2);
    EXPECT_EQ(!storage->Writes().empty(), c.written) << "edition " << c.edition << " flags " << c.behaviour;
    EXPECT_EQ(domain.GetValue(L"K"), SettingVariant(int32_t(9)));
  }
}

// ---------------------------------------------------------------- persistent domain: loads

struct Declared
{
  std::wstring key;
  PropertyFlags flags;
};

SettingsDomainPersistent::PropertyEnumerator Declare(std::vector<Declared> keys)
{
  return [keys](const SettingsDomainPersistent::PropertyVisitor& visit) {
    for (const Declared& d : keys)
      visit(d.key, d.flags, SettingVariant());
  };
}

TEST(SettingsDomainPersistentLoad, ReadsDeclaredKeysOfItsKindByTypeCode)
{
  auto storage = std::make_shared<FakeStorageInterface>();
  storage->items[L"Int"] = int32_t(4);
  storage->items[L"Bool"] = int32_t(5);
  storage->items[L"BoolZero"] = int32_t(0);
  storage->items[L"WrongType"] = std::wstring(L"four");
  storage->items[L"UserKey"] = int32_t(1);
  storage->items[L"NotLoaded"] = int32_t(1);
  storage->items[L"Excluded"] = int32_t(1);
  storage->items[L"NoCode"] = int32_t(1);
  storage->items[L"Texts"] = std::vector<std::wstring>{L"a"};

  SettingsDomainPersistent domain(Machine, 0);
  const bool loaded = domain.LoadFromStorage(storage, 0x10000,
                                             Declare({{L"Int", Flags(0x2, Machine)},
                                                      {L"Bool", Flags(0x10, Machine)},
                                                      {L"BoolZero", Flags(0x10, Machine | User)},
                                                      {L"WrongType", Flags(0x2, Machine)},
                                                      {L"UserKey", Flags(0x2, User)},
                                                      {L"NotLoaded", Flags(0x2, Machine | Flag::NotLoaded)},
                                                      {L"Excluded", Flags(0x2, Machine | 0x10000)},
                                                      {L"NoCode", Flags(0x0, Machine)},
                                                      {L"Texts", Flags(0x48, Machine)},
                                                      {L"Missing", Flags(0x8, Machine)}}));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(domain.GetValue(L"Int"), SettingVariant(int32_t(4)));
  EXPECT_EQ(domain.GetValue(L"Bool"), SettingVariant(true));
  EXPECT_EQ(domain.GetValue(L"BoolZero"), SettingVariant(false));
  EXPECT_EQ(domain.GetValue(L"Texts"), SettingVariant(std::vector<std::wstring>{L"a"}));
  for (const wchar_t* absent : {L"WrongType", L"UserKey", L"NotLoaded", L"Excluded", L"NoCode", L"Missing"})
    EXPECT_TRUE(domain.GetValue(absent).IsUndefined()) << absent;
  EXPECT_EQ(domain.GetStorage(), storage);
  EXPECT_EQ(storage->calls.front(), "Prepare");
  EXPECT_EQ(storage->calls.back(), "Synchronize");
  EXPECT_TRUE(storage->Writes().empty());
  EXPECT_EQ(domain.GetChangedBy(L"Int"), kxhelper::ChangedByUser);
}

TEST(SettingsDomainPersistentLoad, EditionsDecideWhatIsLoaded)
{
  ZELIOTEST_IN_OWN_PROCESS();
  struct Case
  {
    int edition;
    uint32_t behaviour;
    bool loaded;
  };
  const std::vector<Case> cases = {
      {1, 0, true},
      {26, 0, false},
      {26, Flag::Edition26, true},
      {10, 0, false},
      {11, Flag::Tidelink, true},
      {20, Flag::StoredWhenPresent, true},
      {5, 0, false},
      {5, Flag::Portable, true},
      {2, 0, false},
      {3, Flag::Tidecare, true},
      {2, Flag::StoredWhenPresent, true},
      {25, 0, true},
  };
  auto storage = std::make_shared<FakeStorageInterface>();
  storage->items[L"K"] = int32_t(3);
  for (const Case& c : cases)
  {
    kxhelper::Edition::SetEdition(c.edition);
    SettingsDomainPersistent domain(Machine, 0);
    domain.LoadFromStorage(storage, 0, Declare({{L"K", Flags(0x2, Machine | c.behaviour)}}));
    EXPECT_EQ(domain.GetValue(L"K").IsDefined(), c.loaded) << "edition " << c.edition << " flags " << c.behaviour;
  }
}

TEST(SettingsDomainPersistentLoad, NoStorageGivesFalseAndAPreparationFailureIsLogged)
{
  SettingsDomainPersistent domain(Machine, 0);
  EXPECT_FALSE(domain.LoadFromStorage(nullptr, 0, Declare({{L"K", Flags(0x2, Machine)}})));
  EXPECT_EQ(domain.GetStorage(), nullptr);

  zeliotest::LogCapture capture;
  auto storage = std::make_shared<FakeStorageInterface>();
  storage->throwOnPrepare = true;
  storage->items[L"K"] = int32_t(3);
  EXPECT_TRUE(domain.LoadFromStorage(storage, 0, Declare({{L"K", Flags(0x2, Machine)}})));
  EXPECT_TRUE(capture.ContainsSubstring(
      L"SettingsDomainPersistent::LoadFromStorage() load from storage exception: prepare failed"));
  EXPECT_EQ(domain.GetValue(L"K"), SettingVariant(int32_t(3)));
}

TEST(SettingsDomainPersistentLoad, ALaterLoadOverlaysAndKeepsValuesAbsentFromStorage)
{
  SettingsDomainPersistent domain(Machine, 0);
  domain.SetValue(L"Kept", int32_t(1));
  domain.SetValue(L"Replaced", int32_t(1));
  auto storage = std::make_shared<FakeStorageInterface>();
  storage->items[L"Replaced"] = int32_t(2);
  domain.LoadFromStorage(storage, 0, Declare({{L"Kept", Flags(0x2, Machine)}, {L"Replaced", Flags(0x2, Machine)}}));
  EXPECT_EQ(domain.GetValue(L"Kept"), SettingVariant(int32_t(1)));
  EXPECT_EQ(domain.GetValue(L"Replaced"), SettingVariant(int32_t(2)));
}

TEST(SettingsDomainPersistentLoad, WalksThePropertyHandlersDeclaredKeys)
{
  auto handler = std::make_shared<kxhelper::PropertyHandler>(Machine, 0);
  handler->AddProperty(L"Log_Level", int32_t(100), Flags(0x2, 0x40005109));
  handler->AddProperty(L"Gatewayname", std::wstring(), Flags(0x8, 0x40001109));
  auto storage = std::make_shared<FakeStorageInterface>();
  storage->items[L"Log_Level"] = int32_t(300);
  storage->items[L"Gatewayname"] = std::wstring(L"gw");
  storage->items[L"Undeclared"] = int32_t(1);

  SettingsDomainPersistent domain(Machine, 0);
  EXPECT_TRUE(domain.LoadFromStorage(storage, 0, handler));
  EXPECT_EQ(domain.GetValue(L"Log_Level"), SettingVariant(int32_t(300)));
  EXPECT_EQ(domain.GetValue(L"Gatewayname"), SettingVariant(L"gw"));
  EXPECT_TRUE(domain.GetValue(L"Undeclared").IsUndefined());
}

// ---------------------------------------------------------------- persistent domain: the rest

TEST(SettingsDomainPersistent, IdentityAndDumpOfAnEmptyDomain)
{
  SettingsDomainPersistent domain(User, 42);
  EXPECT_EQ(domain.GetName(), "Persistent Domain");
  EXPECT_EQ(domain.GetType(), kxhelper::Persistent);
  EXPECT_EQ(domain.GetPriority(), 0);
  EXPECT_TRUE(domain.GetUUID().is_nil());
  EXPECT_EQ(domain.GetPropertyFlags(), User);
  EXPECT_EQ(domain.GetOption(), 42);
  EXPECT_EQ(domain.GetStorage(), nullptr);
  EXPECT_EQ(domain.GetChangedBy(L"Never"), kxhelper::ChangedByUser);
  EXPECT_EQ(domain.Dump(true, {}), L"UUID:\t\t00000000-0000-0000-0000-000000000000\n"
                                   L"Name:\t\tPersistent Domain\n"
                                   L"Priority:\t0\n"
                                   L"Type:\t\tPersistent\n");
}

TEST(SettingsDomainPersistent, DumpAppendsTheOriginsWhateverTheValuesFlag)
{
  SettingsDomainPersistent domain(User, 0);
  domain.SetValue(L"A", int32_t(1));
  domain.SetChangedBy(L"A", kxhelper::ChangedByLogic);
  domain.SetChangedBy(L"B", kxhelper::ChangedByUser);
  domain.SetChangedBy(L"C", static_cast<kxhelper::PropertyChangedBy>(7));
  const std::wstring header = L"UUID:\t\t00000000-0000-0000-0000-000000000000\nName:\t\tPersistent Domain\n"
                              L"Priority:\t0\nType:\t\tPersistent\n";
  EXPECT_EQ(domain.Dump(false, {}), header + L"\t\t\tA: ChangedByLogic\n\t\t\tB: ChangedByUser\n\t\t\tC: \n");
  EXPECT_EQ(domain.Dump(true, [](const std::wstring& key) { return key == L"A"; }),
            header + L"\t\t\tA: 1\n\t\t\tA: ChangedByLogic\n");

  // Both faces answer alike.
  const std::shared_ptr<kxhelper::ISettingsDomainPersistent> face = std::make_shared<SettingsDomainPersistent>(User, 0);
  const std::shared_ptr<kxhelper::ISettingsDomain> plain = face;
  face->SetValue(L"X", int32_t(1));
  EXPECT_EQ(plain->GetValue(L"X"), SettingVariant(int32_t(1)));
  EXPECT_EQ(plain->GetName(), "Persistent Domain");
}

} // namespace SettingsDomainTests
