#include "Core/Helper/Observable/ObservableProperty.h"
#include "Core/Helper/Observable/ObservablePropertyAtomic.h"
// A value type of our own, instantiated here the way a component would.
#include "Core/Helper/Observable/ObservablePropertyAtomicImpl.h"
#include "Core/Helper/Observable/ObservablePropertyImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ObservablePropertyTests
{

struct Point
{
  int x = 0;
  int y = 0;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

} // namespace ObservablePropertyTests

template class kxhelper::ObservableProperty<ObservablePropertyTests::Point>;
template class kxhelper::ObservablePropertyAtomic<ObservablePropertyTests::Point>;

namespace ObservablePropertyTests
{

template <typename T>
struct Recorder
{
  typename kxhelper::ReadOnlyObservableProperty<T>::ChangeHandler Handler(const std::string& name = "")
  {
    return [this, name](const T& oldValue, const T& newValue) { calls.push_back({name, oldValue, newValue}); };
  }
  struct Call
  {
    std::string name;
    T oldValue;
    T newValue;
  };
  std::vector<Call> calls;
};

// Both implementations must behave alike for everything but locking.
template <typename Property>
class ObservablePropertyBoth : public testing::Test
{
};

using Implementations = testing::Types<kxhelper::ObservableProperty<int>, kxhelper::ObservablePropertyAtomic<int>>;
TYPED_TEST_SUITE(ObservablePropertyBoth, Implementations);

TYPED_TEST(ObservablePropertyBoth, ConnectWithCallNowCallsOnceWithTheCurrentValue)
{
  TypeParam property(5);
  Recorder<int> now;
  Recorder<int> later;
  property.Connect(now.Handler(), true);
  property.Connect(later.Handler());
  ASSERT_EQ(now.calls.size(), 1u);
  EXPECT_EQ(now.calls[0].oldValue, 5);
  EXPECT_EQ(now.calls[0].newValue, 5);
  EXPECT_TRUE(later.calls.empty());
  property.Set(6);
  ASSERT_EQ(later.calls.size(), 1u);
  EXPECT_EQ(later.calls[0].oldValue, 5);
  EXPECT_EQ(later.calls[0].newValue, 6);
  EXPECT_EQ(now.calls.size(), 2u);
}

TYPED_TEST(ObservablePropertyBoth, SettingTheSameValueStillAnnounces)
{
  TypeParam property(3);
  Recorder<int> recorder;
  property.Connect(recorder.Handler());
  const int same = 3;
  property.Set(same);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].oldValue, 3);
  EXPECT_EQ(recorder.calls[0].newValue, 3);
}

TYPED_TEST(ObservablePropertyBoth, HandlersRunInConnectionOrderUntilDisconnected)
{
  TypeParam property(0);
  Recorder<int> recorder;
  boost::signals2::connection first = property.Connect(recorder.Handler("first"));
  property.Connect(recorder.Handler("second"));
  {
    boost::signals2::connection dropped = property.Connect(recorder.Handler("third"));
  } // dropping the connection object does not disconnect
  property.Set(1);
  first.disconnect();
  property.Set(2);
  std::vector<std::string> order;
  for (const auto& call : recorder.calls)
    order.push_back(call.name + std::to_string(call.newValue));
  EXPECT_EQ(order, (std::vector<std::string>{"first1", "second1", "third1", "second2", "third2"}));
}

TYPED_TEST(ObservablePropertyBoth, AThrowingHandlerLeavesSetWithTheValueStored)
{
  TypeParam property(1);
  property.Connect([](const int&, const int& newValue) {
    if (newValue == 2)
      throw std::runtime_error("handler");
  });
  EXPECT_THROW(property.Set(2), std::runtime_error);
  EXPECT_EQ(property.Get(), 2);
}

TYPED_TEST(ObservablePropertyBoth, AThrowingCallNowLeavesTheHandlerConnected)
{
  TypeParam property(1);
  int calls = 0;
  EXPECT_THROW(property.Connect(
                   [&](const int&, const int&) {
                     if (++calls == 1)
                       throw std::runtime_error("first call");
                   },
                   true),
               std::runtime_error);
  property.Set(2);
  EXPECT_EQ(calls, 2);
}

TYPED_TEST(ObservablePropertyBoth, ConnectionsOutliveThePropertyInertly)
{
  boost::signals2::connection connection;
  {
    TypeParam property(1);
    connection = property.Connect([](const int&, const int&) {});
    EXPECT_TRUE(connection.connected());
  }
  EXPECT_FALSE(connection.connected());
  connection.disconnect();
}

TEST(ObservablePropertyText, MovingSetEmptiesTheSourceAndAnnouncesThePreviousText)
{
  kxhelper::ObservableProperty<std::wstring> property(L"before");
  Recorder<std::wstring> recorder;
  property.Connect(recorder.Handler());
  std::wstring source = L"after";
  property.Set(std::move(source));
  EXPECT_TRUE(source.empty());
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].oldValue, L"before");
  EXPECT_EQ(recorder.calls[0].newValue, L"after");

  kxhelper::ObservablePropertyAtomic<std::string> atomic("one");
  Recorder<std::string> atomicRecorder;
  atomic.Connect(atomicRecorder.Handler());
  std::string atomicSource = "two";
  atomic.Set(std::move(atomicSource));
  EXPECT_TRUE(atomicSource.empty());
  EXPECT_EQ(atomicRecorder.calls.at(0).oldValue, "one");
  EXPECT_EQ(atomicRecorder.calls.at(0).newValue, "two");
}

TEST(ObservablePropertyText, EqualsComparesCodeUnitsWithoutRecordingTheOwner)
{
  kxhelper::ObservableProperty<std::wstring> property(L"Caf\u00e9");
  EXPECT_TRUE(property.Equals(L"Caf\u00e9"));
  EXPECT_FALSE(property.Equals(L"Cafe\u0301")); // the same text decomposed differs
  EXPECT_FALSE(property.Equals(L"caf\u00e9"));
  EXPECT_FALSE(property.GetOwnerThread());
}

TEST(ObservablePropertyOwner, TheFirstToucherIsRecordedAndKept)
{
  kxhelper::ObservableProperty<bool> property(false);
  property.Connect([](const bool&, const bool&) {}); // without callNow: not recorded
  EXPECT_FALSE(property.GetOwnerThread());
  std::thread::id other;
  std::thread reader([&]() {
    other = std::this_thread::get_id();
    property.Get();
  });
  reader.join();
  ASSERT_TRUE(property.GetOwnerThread());
  EXPECT_EQ(*property.GetOwnerThread(), other);
  property.Set(true); // nothing checks a later caller
  EXPECT_EQ(*property.GetOwnerThread(), other);
}

TEST(ObservablePropertyAtomic, AHandlerMayReadAndWriteTheSameProperty)
{
  kxhelper::ObservablePropertyAtomic<int> property(0);
  std::vector<int> seen;
  property.Connect([&](const int&, const int& newValue) {
    seen.push_back(property.Get());
    if (newValue == 1)
      property.Set(2); // announced from inside the first announcement
  });
  property.Set(1);
  EXPECT_EQ(property.Get(), 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(ObservablePropertyAtomic, HandlersRunOnTheSettingThreadWithoutTheLock)
{
  kxhelper::ObservablePropertyAtomic<int> property(0);
  std::atomic<bool> otherThreadRead{false};
  property.Connect([&](const int&, const int&) {
    // Would deadlock if the property's mutex were held during the announcement.
    std::thread reader([&]() {
      property.Get();
      otherThreadRead = true;
    });
    reader.join();
  });
  property.Set(1);
  EXPECT_TRUE(otherThreadRead);
}

TEST(ObservablePropertyAtomic, ConcurrentSettersEachAnnounceTheirOwnChange)
{
  kxhelper::ObservablePropertyAtomic<int> property(0);
  std::atomic<int> announcements{0};
  std::atomic<int> sum{0};
  property.Connect([&](const int&, const int& newValue) {
    ++announcements;
    sum += newValue;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t]() {
      for (int i = 1; i <= 250; ++i)
        property.Set(t * 1000 + i);
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(announcements, 1000);
  int expectedSum = 0;
  for (int t = 0; t < 4; ++t)
    for (int i = 1; i <= 250; ++i)
      expectedSum += t * 1000 + i;
  EXPECT_EQ(sum, expectedSum);
  EXPECT_EQ(property.Get() % 1000, 250);
}

TEST(ObservablePropertyAtomic, DiffersForTheBoolInstance)
{
  kxhelper::ObservablePropertyAtomic<bool> property(true);
  EXPECT_FALSE(property.Differs(true));
  EXPECT_TRUE(property.Differs(false));
}

TEST(ObservablePropertyOwnType, AComponentInstanceBehavesAlike)
{
  kxhelper::ObservableProperty<Point> plain(Point{1, 2});
  kxhelper::ObservablePropertyAtomic<Point> atomic(Point{3, 4});
  Recorder<Point> recorder;
  plain.Connect(recorder.Handler("plain"), true);
  atomic.Connect(recorder.Handler("atomic"));
  plain.Set(Point{5, 6});
  atomic.Set(Point{7, 8});
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[1].oldValue, (Point{1, 2}));
  EXPECT_EQ(recorder.calls[1].newValue, (Point{5, 6}));
  EXPECT_EQ(recorder.calls[2].oldValue, (Point{3, 4}));
  EXPECT_EQ(atomic.Get(), (Point{7, 8}));
  const kxhelper::ReadOnlyObservableProperty<Point>& readOnly = plain;
  EXPECT_EQ(readOnly.Get(), (Point{5, 6}));
}

} // namespace ObservablePropertyTests
