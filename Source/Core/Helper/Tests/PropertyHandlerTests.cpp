// The property handler: precedence of enforced, persistent and default domains, refused writes to
// enforced keys, change notifications with the value from before the write, interceptors,
// subscriptions, loading and the desktop program's domain updates.
#include "Core/Helper/Settings/ISettingsDomainPersistent.h"
#include "Core/Helper/Settings/PropertyHandler.h"
#include "Core/Helper/Settings/SettingsDomainBase.h"
#include "Core/Helper/Settings/SettingsDomainType.h"
#include "Core/Helper/Tests/FakeStorageInterface.h"
#include "TestSupport/LogCapture.h"

#include <boost/signals2/connection.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace PropertyHandlerTests
{

using kxhelper::PropertyFlags;
using kxhelper::PropertyHandler;
using kxhelper::SettingVariant;
namespace Flag = kxhelper::PropertyFlag;

constexpr PropertyFlags UserKind = 2;
const PropertyFlags IntKey = Flag::Make(Flag::TypeInt, 0x2);
const PropertyFlags BoolKey = Flag::Make(Flag::TypeBool, 0x2);
const PropertyFlags StringKey = Flag::Make(Flag::TypeString, 0x2);

boost::uuids::uuid Uuid(unsigned char seed)
{
  boost::uuids::uuid id = boost::uuids::nil_uuid();
  id.data[0] = seed;
  return id;
}

std::shared_ptr<kxhelper::SettingsDomainBase> Domain(int32_t type, const std::string& name, int32_t priority,
                                                     const std::wstring& key, const SettingVariant& value,
                                                     unsigned char seed = 1)
{
  auto domain = std::make_shared<kxhelper::SettingsDomainBase>(type, name, priority, Uuid(seed));
  domain->SetValue(key, value);
  return domain;
}

class PropertyHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    handler->AddProperty(L"Count", int32_t(3), IntKey);
    handler->AddProperty(L"Flag", false, BoolKey);
    handler->AddProperty(L"Name", L"none", StringKey);
  }

  void Write(const std::wstring& key, const SettingVariant& value)
  {
    handler->SetValue(key, value, false, kxhelper::ChangedByUser);
  }

  std::shared_ptr<PropertyHandler> handler = std::make_shared<PropertyHandler>(UserKind, 0);
};

TEST_F(PropertyHandlerTest, EnforcedThenPersistentThenDefaultsWin)
{
  EXPECT_EQ(handler->GetValue(L"Count"), SettingVariant(int32_t(3)));
  handler->AddDomains({Domain(kxhelper::Defaults, "Policy", 5, L"Count", int32_t(4))});
  EXPECT_EQ(handler->GetInt(L"Count"), 4) << "a higher-priority default domain comes before the built-in one";
  EXPECT_EQ(handler->GetDefaultValue(L"Count"), SettingVariant(int32_t(4)));

  Write(L"Count", int32_t(5));
  EXPECT_EQ(handler->GetInt(L"Count"), 5);

  handler->AddDomains({Domain(kxhelper::Enforced, "Low", 1, L"Count", int32_t(8), 2),
                       Domain(kxhelper::Enforced, "High", 9, L"Count", int32_t(9), 3)});
  EXPECT_EQ(handler->GetInt(L"Count"), 9);
  EXPECT_TRUE(handler->IsEnforced(L"Count"));
  EXPECT_FALSE(handler->IsEnforced(L"Flag"));
  EXPECT_TRUE(handler->HasEnforcedDomains());

  handler->RemoveDomains(Uuid(3));
  EXPECT_EQ(handler->GetInt(L"Count"), 8);
  handler->RemoveDomains(Uuid(2));
  EXPECT_EQ(handler->GetInt(L"Count"), 5) << "the persistent value is back in effect";
  EXPECT_FALSE(handler->HasEnforcedDomains());
}

TEST_F(PropertyHandlerTest, WritesToEnforcedKeysAreRefusedSilentlyForTheCaller)
{
  zeliotest::LogCapture capture;
  handler->AddDomains({Domain(kxhelper::Enforced, "Policy", 1, L"Count", int32_t(7))});
  int notified = 0;
  handler->SubscribeValueChanged(
      L"Count", [&](const std::wstring&, const SettingVariant&) { ++notified; }, false);

  Write(L"Count", int32_t(5));

  EXPECT_TRUE(capture.Contains(L"PropertyHandler tried to change enforced property 'Count'"));
  EXPECT_EQ(handler->GetInt(L"Count"), 7);
  EXPECT_TRUE(handler->GetPersistentDomain()->GetValue(L"Count").IsUndefined()) << "nothing was stored";
  EXPECT_EQ(notified, 0);

  bool enforced = false;
  handler->SubscribeEnforcedChanged(
      L"Count", [&](const std::wstring&, bool value) { enforced = value; }, true);
  EXPECT_TRUE(enforced);
}

TEST_F(PropertyHandlerTest, SubscriberHearsThePreviousValueAfterTheWriteIsDone)
{
  std::vector<int32_t> previous;
  std::vector<int32_t> readInside;
  handler->SubscribeIntChanged(
      L"Count",
      [&](const std::wstring& key, int32_t value) {
        previous.push_back(value);
        readInside.push_back(handler->GetInt(key));
      },
      false);

  Write(L"Count", int32_t(5));
  Write(L"Count", int32_t(5));

  EXPECT_EQ(previous, (std::vector<int32_t>{3, 5})) << "an unchanged write still notifies";
  EXPECT_EQ(readInside, (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(handler->GetPersistentDomain()->GetChangedBy(L"Count"), kxhelper::ChangedByUser);
}

TEST_F(PropertyHandlerTest, OnlyTheFirstTypedSignalWithSlotsIsConsidered)
{
  int intCalls = 0;
  int boolCalls = 0;
  std::vector<SettingVariant> values;
  handler->SubscribeIntChanged(
      L"Flag", [&](const std::wstring&, int32_t) { ++intCalls; }, false);
  handler->SubscribeBoolChanged(
      L"Flag", [&](const std::wstring&, bool) { ++boolCalls; }, false);
  handler->SubscribeValueChanged(
      L"Flag", [&](const std::wstring&, const SettingVariant& v) { values.push_back(v); }, false);

  Write(L"Flag", true);

  EXPECT_EQ(intCalls, 0);
  EXPECT_EQ(boolCalls, 0) << "the int signal is the one considered, and the value is no int";
  EXPECT_EQ(values, (std::vector<SettingVariant>{SettingVariant(false)}));
}

TEST_F(PropertyHandlerTest, UndefinedPreviousValueReachesOnlyTheValueSignal)
{
  handler->AddProperty(L"Blank", SettingVariant(), StringKey);
  int typed = 0;
  std::vector<SettingVariant> values;
  handler->SubscribeStringChanged(
      L"Blank", [&](const std::wstring&, std::wstring) { ++typed; }, false);
  handler->SubscribeValueChanged(
      L"Blank", [&](const std::wstring&, const SettingVariant& v) { values.push_back(v); }, false);

  Write(L"Blank", L"text");

  EXPECT_EQ(typed, 0);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_TRUE(values[0].IsUndefined());
}

TEST_F(PropertyHandlerTest, UndeclaredKeyIsWrittenButHasNoSubscribers)
{
  EXPECT_FALSE(handler->HasProperty(L"Other"));
  EXPECT_EQ(handler->GetPropertyFlags(L"Other"), 0u);

  int calls = 0;
  const auto connection = handler->SubscribeValueChanged(
      L"Other", [&](const std::wstring&, const SettingVariant&) { ++calls; }, true);
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(calls, 1) << "called once, during the subscription";

  Write(L"Other", int32_t(1));
  EXPECT_EQ(handler->GetValue(L"Other"), SettingVariant(int32_t(1)));
  EXPECT_EQ(calls, 1);
}

TEST_F(PropertyHandlerTest, InterceptorDecidesWhatIsStoredAndWhetherAnybodyHears)
{
  struct Case
  {
    const char* name;
    std::function<bool(const PropertyHandler::CommitFunction&)> interceptor;
    int32_t stored;
    int notifications;
  };
  const std::vector<Case> cases = {
      {"refuses", [](const PropertyHandler::CommitFunction&) { return false; }, 3, 0},
      {"stores its own value and refuses",
       [](const PropertyHandler::CommitFunction& commit) {
         commit(L"Count", int32_t(42));
         return false;
       },
       42, 0},
      {"lets the write go on", [](const PropertyHandler::CommitFunction&) { return true; }, 5, 1},
  };
  for (const Case& c : cases)
  {
    auto fresh = std::make_shared<PropertyHandler>(UserKind, 0);
    fresh->AddProperty(L"Count", int32_t(3), IntKey);
    int notifications = 0;
    fresh->SubscribeIntChanged(
        L"Count", [&](const std::wstring&, int32_t) { ++notifications; }, false);
    SettingVariant seen;
    fresh->SubscribeSetInterceptor(
        L"Count", [&](const std::wstring&, const SettingVariant& value, const PropertyHandler::CommitFunction& commit) {
          seen = value;
          return c.interceptor(commit);
        });

    fresh->SetValue(L"Count", int32_t(5), false, kxhelper::ChangedByLogic);

    EXPECT_EQ(seen, SettingVariant(int32_t(5))) << c.name;
    EXPECT_EQ(fresh->GetInt(L"Count"), c.stored) << c.name;
    EXPECT_EQ(notifications, c.notifications) << c.name;
  }
}

TEST_F(PropertyHandlerTest, SubscribingWithCallNowCallsEverySlotOfThatSignalAgain)
{
  int first = 0;
  int second = 0;
  handler->SubscribeIntChanged(
      L"Count", [&](const std::wstring&, int32_t) { ++first; }, true);
  handler->SubscribeIntChanged(
      L"Count",
      [&](const std::wstring&, int32_t value) {
        ++second;
        EXPECT_EQ(value, 3);
      },
      true);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST_F(PropertyHandlerTest, TypedReadsNeverConvert)
{
  handler->AddProperty(L"Big", int64_t(1), Flag::Make(Flag::TypeInt64, 0x2));
  zeliotest::LogCapture capture;

  EXPECT_EQ(handler->GetDouble(L"Count"), 0.0);
  EXPECT_EQ(handler->GetInt(L"Big"), 0);
  EXPECT_EQ(handler->GetInt64(L"Count"), 0);
  EXPECT_EQ(handler->GetString(L"Flag"), L"");
  EXPECT_FALSE(handler->GetBool(L"Missing"));
  EXPECT_EQ(handler->GetByteArrayPtrTuple(L"Name").get<0>(), 0u);

  EXPECT_EQ(capture.Texts(),
            (std::vector<std::wstring>{L"GetDouble failed for Count", L"GetInt failed for Big",
                                       L"GetInt64 failed for Count", L"GetString failed for Flag",
                                       L"GetBool failed for Missing", L"GetByteArrayPtrTuple failed for Name"}));
  EXPECT_EQ(handler->GetInt64(L"Big"), 1);
}

TEST_F(PropertyHandlerTest, NamesOfKindsAndDomains)
{
  EXPECT_EQ(PropertyHandler(1, 0).GetSettingsTypeName(), L"MachineSettings");
  EXPECT_EQ(PropertyHandler(2, 0).GetSettingsTypeName(), L"UserSettings");
  EXPECT_EQ(PropertyHandler(3, 0).GetSettingsTypeName(), L"UnknownSettings");

  EXPECT_EQ(handler->GetNonDefaultDomainName(), "");
  handler->AddDomains({Domain(kxhelper::Enforced, "Company policy", 1, L"Flag", true)});
  EXPECT_EQ(handler->GetNonDefaultDomainName(), "Company policy");
}

TEST_F(PropertyHandlerTest, DeclaringAgainReplacesDefaultAndSubscriptions)
{
  int calls = 0;
  const auto connection = handler->SubscribeIntChanged(
      L"Count", [&](const std::wstring&, int32_t) { ++calls; }, false);
  handler->AddProperty(L"Count", int32_t(10), IntKey);
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(handler->GetInt(L"Count"), 10);
  Write(L"Count", int32_t(11));
  EXPECT_EQ(calls, 0);
}

TEST_F(PropertyHandlerTest, LoadingNotifiesEveryDeclaredKeyWithItsDefault)
{
  auto storage = std::make_shared<zeliotest::FakeStorageInterface>();
  storage->items[L"Count"] = int32_t(12);
  std::vector<int32_t> previous;
  handler->SubscribeIntChanged(
      L"Count", [&](const std::wstring&, int32_t value) { previous.push_back(value); }, false);
  std::vector<std::wstring> keys;
  handler->SubscribeValueChanged(
      L"Name", [&](const std::wstring& key, const SettingVariant&) { keys.push_back(key); }, false);

  EXPECT_TRUE(handler->LoadFromStorage(storage, 0));

  EXPECT_EQ(handler->GetInt(L"Count"), 12);
  EXPECT_EQ(previous, (std::vector<int32_t>{3}));
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Name"}));
  EXPECT_FALSE(handler->LoadFromStorage(nullptr, 0)) << "no storage loads nothing";
}

TEST(PropertyHandler, LoadingNeedsASharedOwner)
{
  PropertyHandler unowned(UserKind, 0);
  EXPECT_THROW(unowned.LoadFromStorage(std::make_shared<zeliotest::FakeStorageInterface>(), 0), std::bad_weak_ptr);
}

TEST_F(PropertyHandlerTest, ForEachPropertyWalksDeclaredKeysInOrder)
{
  Write(L"Name", L"set");
  std::vector<std::pair<std::wstring, SettingVariant>> seen;
  handler->ForEachProperty(
      [&](const std::wstring& key, const PropertyFlags& flags, const SettingVariant& value) {
        EXPECT_EQ(flags, handler->GetPropertyFlags(key));
        seen.emplace_back(key, value);
      },
      true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, L"Count");
  EXPECT_EQ(seen[1].first, L"Flag");
  EXPECT_EQ(seen[2], std::make_pair(std::wstring(L"Name"), SettingVariant(L"set")));

  EXPECT_THROW(handler->ForEachProperty(PropertyHandler::PropertyVisitor(), false), std::bad_function_call);
}

TEST_F(PropertyHandlerTest, DomainChangesNotifyChangedValuesAndEnforcement)
{
  std::vector<SettingVariant> values;
  std::vector<bool> enforcement;
  handler->SubscribeValueChanged(
      L"Count", [&](const std::wstring&, const SettingVariant& v) { values.push_back(v); }, false);
  handler->SubscribeEnforcedChanged(
      L"Count", [&](const std::wstring&, bool e) { enforcement.push_back(e); }, false);
  zeliotest::LogCapture capture(100);

  handler->AddDomains({Domain(kxhelper::Enforced, "Policy", 1, L"Count", int32_t(7), 4),
                       Domain(kxhelper::Defaults, "Policy", 1, L"Count", int32_t(3), 4),
                       std::make_shared<kxhelper::SettingsDomainBase>(kxhelper::Enforced, "Empty", 1, Uuid(5))});
  EXPECT_EQ(values, (std::vector<SettingVariant>{SettingVariant(int32_t(3))}));
  EXPECT_EQ(enforcement, (std::vector<bool>{false})) << "the enforcement from before the change";
  EXPECT_TRUE(capture.Contains(L"PropertyHandler::AddDomains: UserSettings"));

  // Same identifier: the old domains are replaced, not joined.
  handler->UpdateDomains({Domain(kxhelper::Enforced, "Policy", 1, L"Count", int32_t(8), 4)});
  EXPECT_EQ(handler->GetInt(L"Count"), 8);
  EXPECT_EQ(handler->GetDefaultValue(L"Count"), SettingVariant(int32_t(3))) << "only the built-in default is left";
  EXPECT_TRUE(capture.Contains(L"PropertyHandler::UpdateDomains: UserSettings"));

  handler->RemoveDomains(Uuid(4));
  EXPECT_FALSE(handler->IsEnforced(L"Count"));
  EXPECT_EQ(values.back(), SettingVariant(int32_t(8)));
  EXPECT_EQ(enforcement.back(), true);
  EXPECT_TRUE(capture.Contains(L"PropertyHandler::RemoveDomains: UserSettings"));
}

TEST_F(PropertyHandlerTest, ConcurrentWritersAndReadersSeeWholeValues)
{
  std::atomic<int> notifications{0};
  handler->SubscribeIntChanged(
      L"Count",
      [&](const std::wstring& key, int32_t) {
        const int32_t now = handler->GetInt(key);
        EXPECT_TRUE(now == 3 || (now >= 100 && now < 400));
        ++notifications;
      },
      false);
  std::vector<std::thread> threads;
  for (int t = 1; t <= 3; ++t)
    threads.emplace_back([this, t]() {
      for (int i = 0; i < 100; ++i)
        Write(L"Count", int32_t(t * 100 + i));
    });
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(notifications.load(), 300);
}

} // namespace PropertyHandlerTests
