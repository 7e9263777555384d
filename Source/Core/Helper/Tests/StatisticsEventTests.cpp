// Statistics events: the identity registry with burned identities, writing events through the
// process's writer and configuration, message serialization and the key table.
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Statistics/BurnedStatisticsEvent.h"
#include "Core/Helper/Statistics/ProtobufUtils.h"
#include "Core/Helper/Statistics/Statistics.h"
#include "Core/Helper/Statistics/StatisticsEvent.h"
#include "Core/Helper/Statistics/StatisticsEventBurnedException.h"
#include "Core/Helper/Statistics/StatisticsEventWriter.h"
#include "Core/Helper/Statistics/StatisticsKeyTable.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "Core/Helper/Tests/FakeStatisticsConfiguration.h"
#include "Core/Helper/Tests/FakeStatisticsWriter.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"
#include "Tests/StatisticsTestMessage.pb.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace StatisticsEventTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::Statistics;
using kxhelper::StatisticsEvent;
using zeliotest::FakeStatisticsConfiguration;
using zeliotest::FakeStatisticsWriter;

std::string Burned(const std::function<void()>& action)
{
  try
  {
    action();
  }
  catch (const kxhelper::StatisticsEventBurnedException& e)
  {
    return e.what();
  }
  return "<nothing thrown>";
}

kxhelper::ByteArrayTuple PackedTexts(const std::vector<std::string>& texts)
{
  return ByteArrayHelper::VectorToByteArrayTuple(
      texts, [](const std::string& t) { return ByteArrayHelper::FromUTF8String(t); });
}

TEST(StatisticsEvent, IdsAreDenseInOrderOfFirstRegistration)
{
  ZELIOTEST_IN_OWN_PROCESS(); // ids count from the first registration of the process
  EXPECT_EQ(kxhelper::GetStatisticsEventCount(), 1u);
  const StatisticsEvent first("N", "L", "G", "E1");
  const StatisticsEvent second("N", "L", "G", "E2");
  const StatisticsEvent again("N", "L", "G", "E1");
  EXPECT_EQ(first.GetId(), 1u);
  EXPECT_EQ(second.GetId(), 2u);
  EXPECT_EQ(again.GetId(), 1u);
  EXPECT_EQ(kxhelper::GetStatisticsEventCount(), 3u);

  // An empty part: id 0, nothing registered.
  for (const auto& parts : std::vector<std::vector<std::string>>{
           {"", "L", "G", "E"}, {"N", "", "G", "E"}, {"N", "L", "", "E"}, {"N", "L", "G", ""}, {"", "", "", ""}})
    EXPECT_EQ(StatisticsEvent(parts[0], parts[1], parts[2], parts[3]).GetId(), 0u);
  EXPECT_EQ(kxhelper::GetStatisticsEventCount(), 3u);

  EXPECT_EQ(first.GetProperties(), (StatisticsEvent::Properties{{"E", "E1"}, {"G", "G"}, {"L", "L"}, {"N", "N"}}));
  EXPECT_EQ(StatisticsEvent::MakeIdentityKey("N", "L", "G", "E"), "N\x1fL\x1fG\x1f"
                                                                  "E");
}

TEST(StatisticsEvent, ABurnedIdentityTakesAnIndexToo)
{
  ZELIOTEST_IN_OWN_PROCESS(); // ids count from the first registration of the process
  const kxhelper::BurnedStatisticsEvent burned("Old", "L", "G", "E");
  EXPECT_EQ(StatisticsEvent("New", "L", "G", "E").GetId(), 2u);
}

TEST(StatisticsEvent, BurnedIdentitiesThrowEitherWay)
{
  const auto before = kxhelper::GetStatisticsEventCount();
  const kxhelper::BurnedStatisticsEvent burned("A", "B", "C", "D");
  const kxhelper::BurnedStatisticsEvent burnedTwice("A", "B", "C", "D");
  EXPECT_EQ(Burned([] { StatisticsEvent("A", "B", "C", "D"); }), "A-B-C-D");

  const StatisticsEvent event("W", "X", "Y", "Z");
  EXPECT_EQ(Burned([] { kxhelper::BurnedStatisticsEvent("W", "X", "Y", "Z"); }), "W-X-Y-Z");
  // Still an event: the failed burn changed nothing.
  EXPECT_EQ(StatisticsEvent("W", "X", "Y", "Z").GetId(), event.GetId());
  EXPECT_EQ(kxhelper::GetStatisticsEventCount(), before + 2);
  // Burning has no test for empty parts; the empty identity is an event.
  EXPECT_EQ(Burned([] { kxhelper::BurnedStatisticsEvent("", "", "", ""); }), "---");
  const kxhelper::BurnedStatisticsEvent partlyEmpty("A", "", "C", "D");
  EXPECT_EQ(StatisticsEvent("A", "", "C", "D").GetId(), 0u);
}

TEST(StatisticsEvent, ConcurrentRegistrationKeepsIdsDense)
{
  const auto before = kxhelper::GetStatisticsEventCount();
  std::vector<std::vector<uint64_t>> ids(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < ids.size(); ++t)
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < 200; ++i)
        ids[t].push_back(StatisticsEvent("Concurrent", "L", "G", std::to_string(i)).GetId());
    });
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(kxhelper::GetStatisticsEventCount(), before + 200);
  std::set<uint64_t> distinct(ids[0].begin(), ids[0].end());
  EXPECT_EQ(distinct.size(), 200u);
  EXPECT_EQ(*distinct.begin(), before);
  EXPECT_EQ(*distinct.rbegin(), before + 199);
  for (const auto& other : ids)
    EXPECT_EQ(other, ids[0]);
}

TEST(StatisticsEvent, FromByteArray)
{
  const StatisticsEvent read = kxhelper::StatisticsEventFromByteArray(PackedTexts({"N", "L", "G", "Read"}));
  EXPECT_EQ(read.GetId(), StatisticsEvent("N", "L", "G", "Read").GetId());
  EXPECT_NE(read.GetId(), 0u);
  EXPECT_EQ(read.GetProperties().at("E"), "Read");

  const kxhelper::BurnedStatisticsEvent burned("N", "L", "G", "Retired");
  for (const auto& texts : std::vector<std::vector<std::string>>{
           {"N", "L", "G"}, {"N", "L", "G", "E", "X"}, {}, {"N", "L", "G", "Retired"}})
  {
    const StatisticsEvent event = kxhelper::StatisticsEventFromByteArray(PackedTexts(texts));
    EXPECT_EQ(event.GetId(), 0u) << texts.size();
    EXPECT_EQ(event.GetProperties(), (StatisticsEvent::Properties{{"E", ""}, {"G", ""}, {"L", ""}, {"N", ""}}));
  }
  // A malformed list fails as every packed list does.
  EXPECT_THROW(kxhelper::StatisticsEventFromByteArray(Tuple(Bytes{5, 0, 0, 0, 'a'})), kxstd::CException);
}

// Serialization fails inside protobuf when the message grows between measuring and writing.
class GrowingMessage : public google::protobuf::MessageLite
{
public:
  explicit GrowingMessage(size_t size)
    : m_Size(size)
  {
  }
  std::string GetTypeName() const override { return "zeliotest.GrowingMessage"; }
  MessageLite* New(google::protobuf::Arena*) const override { return new GrowingMessage(m_Size); }
  void Clear() override {}
  bool IsInitialized() const override { return true; }
  void CheckTypeAndMergeFrom(const MessageLite&) override {}
  size_t ByteSizeLong() const override { return m_Size + 4 * m_Calls++; }
  int GetCachedSize() const override { return static_cast<int>(m_Size); }
  uint8_t* _InternalSerialize(uint8_t* target, google::protobuf::io::EpsCopyOutputStream*) const override
  {
    ADD_FAILURE() << "must not be written";
    return target;
  }

private:
  size_t m_Size;
  mutable size_t m_Calls = 0;
};

// A size protobuf refuses to serialize: nothing may be allocated for it.
class HugeMessage : public GrowingMessage
{
public:
  HugeMessage()
    : GrowingMessage(0)
  {
  }
  size_t ByteSizeLong() const override { return size_t(INT_MAX) + 1; }
};

class StatisticsWrite : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Writer = boost::make_shared<FakeStatisticsWriter>();
    m_Configuration = boost::make_shared<FakeStatisticsConfiguration>();
    m_Message.set_name("start");
    m_Message.set_value(-3);
    m_Message.add_samples(7);
  }

  boost::shared_ptr<FakeStatisticsWriter> m_Writer;
  boost::shared_ptr<FakeStatisticsConfiguration> m_Configuration;
  zeliotest::StatisticsTestMessage m_Message;
  const StatisticsEvent m_Event{"N", "L", "G", "Written"};
};

TEST_F(StatisticsWrite, NothingBeforeInit)
{
  Statistics::WriteEvent(m_Event, m_Message);
  EXPECT_TRUE(m_Writer->GetWritten().empty());
}

TEST_F(StatisticsWrite, MergesPropertiesAndSendsTheSerializedMessage)
{
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  Statistics::SetPropertiesProvider([] { return Statistics::Properties{{"E", "from header"}, {"__OS", "Linux"}}; });
  Statistics::WriteEvent(m_Event, m_Message);

  const auto written = m_Writer->GetWritten();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].properties,
            (Statistics::Properties{{"E", "Written"}, {"G", "G"}, {"L", "L"}, {"N", "N"}, {"__OS", "Linux"}}));
  zeliotest::StatisticsTestMessage parsed;
  ASSERT_TRUE(parsed.ParseFromArray(written[0].message.data(), static_cast<int>(written[0].message.size())));
  EXPECT_EQ(parsed.name(), "start");
  EXPECT_EQ(parsed.value(), -3);
  EXPECT_EQ(written[0].message, ToBytes(Statistics::ConvertToByteArray(m_Message)));
  Statistics::Shutdown(*guard);
}

TEST_F(StatisticsWrite, DisabledEventsAreDropped)
{
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  m_Configuration->Disable(m_Event.GetId());
  Statistics::WriteEvent(m_Event, m_Message);
  EXPECT_EQ(m_Configuration->GetQuestions(), 1);
  EXPECT_TRUE(m_Writer->GetWritten().empty());
  // The empty message serializes to nothing and is still written.
  const StatisticsEvent other("N", "L", "G", "Other");
  Statistics::WriteEvent(other, zeliotest::StatisticsTestMessage());
  ASSERT_EQ(m_Writer->GetWritten().size(), 1u);
  EXPECT_TRUE(m_Writer->GetWritten()[0].message.empty());
}

TEST_F(StatisticsWrite, ShutdownReleasesTheWriterAndTheProvider)
{
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  int providerCalls = 0;
  Statistics::SetPropertiesProvider([&providerCalls] {
    ++providerCalls;
    return Statistics::Properties();
  });
  const boost::weak_ptr<FakeStatisticsWriter> writer = m_Writer;
  m_Writer.reset(); // the guard is now its only owner
  Statistics::WriteEvent(m_Event, m_Message);
  EXPECT_EQ(providerCalls, 1);
  EXPECT_EQ(writer.lock()->GetWritten().size(), 1u);

  Statistics::Shutdown(*guard);
  EXPECT_TRUE(writer.expired());
  Statistics::WriteEvent(m_Event, m_Message);
  EXPECT_EQ(providerCalls, 1);
  EXPECT_EQ(m_Configuration->GetQuestions(), 1);
}

TEST_F(StatisticsWrite, NothingWithoutConfiguration)
{
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  m_Configuration.reset();
  Statistics::WriteEvent(m_Event, m_Message);
  EXPECT_TRUE(m_Writer->GetWritten().empty());
  Statistics::Shutdown(*guard);
}

TEST_F(StatisticsWrite, AFailedSerializationIsLoggedAndNeverSent)
{
  zeliotest::LogCapture capture;
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  Statistics::WriteEvent(m_Event, GrowingMessage(4));
  EXPECT_TRUE(m_Writer->GetWritten().empty());
  EXPECT_TRUE(capture.Contains(L"Statistics::ConvertToByteArray(): Could not convert protobuf to bytearray size:4"));

  // The conversion itself keeps the computed length, but with no stale heap bytes in it.
  const auto bytes = Statistics::ConvertToByteArray(GrowingMessage(6));
  EXPECT_EQ(ToBytes(bytes), Bytes(6, 0));

  capture.Clear();
  Statistics::WriteEvent(m_Event, HugeMessage());
  EXPECT_TRUE(m_Writer->GetWritten().empty());
  EXPECT_TRUE(
      capture.Contains(L"Statistics::ConvertToByteArray(): Could not convert protobuf to bytearray size:2147483648"));
  EXPECT_EQ(Statistics::ConvertToByteArray(HugeMessage()).get<0>(), 0u);
  Statistics::Shutdown(*guard);
}

TEST_F(StatisticsWrite, TheFailureLineRespectsTheLogLevel)
{
  zeliotest::LogCapture capture(400);
  EXPECT_EQ(Statistics::ConvertToByteArray(GrowingMessage(1)).get<0>(), 1u);
  EXPECT_EQ(capture.Texts().size(), 1u);
}

TEST_F(StatisticsWrite, EventWriterGoesThroughStatistics)
{
  auto guard = boost::make_shared<Statistics::Guard>(Statistics::Init(m_Writer, m_Configuration));
  std::unique_ptr<kxhelper::IStatisticsEventWriter> writer(new kxhelper::StatisticsEventWriter());
  writer->WriteEvent(m_Event, m_Message);
  EXPECT_EQ(m_Writer->GetWritten().size(), 1u);
  Statistics::Shutdown(*guard);
}

TEST(Statistics, ProtobufRuntimeMatchesTheHeaders)
{
  kxhelper::ProtobufUtils::VerifyVersion();
  zeliotest::StatisticsTestMessage message;
  message.set_name("x");
  EXPECT_EQ(Statistics::ConvertToByteArray(message).get<0>(), 3u);
  kxhelper::ProtobufUtils::ShutdownProtobufLibrary();
}

TEST(StatisticsKeyTable, Entries)
{
  using kxhelper::StatisticsKeyTable;
  const auto& entries = StatisticsKeyTable::Entries();
  ASSERT_EQ(entries.size(), 131u);
  const std::pair<size_t, std::wstring> names[] = {{0, L"ActionID"},
                                                   {1, L"PortwellID"},
                                                   {6, L""},
                                                   {20, L"MimimizeToTray"},
                                                   {84, L"ZUVWithDisclamer"},
                                                   {104, L"AndroidModel"},
                                                   {129, L"AccessControlOutgoing"},
                                                   {130, L"AccessControlIncoming"}};
  for (const auto& [index, name] : names)
    EXPECT_EQ(entries[index].name, name) << index;
  // Kinds, as the collector encodes them.
  const std::pair<size_t, uint32_t> kinds[] = {{0, 3},   {2, 1},   {6, 3},   {7, 7},   {9, 5},   {11, 0}, {75, 2},
                                               {104, 6}, {109, 7}, {115, 6}, {123, 6}, {129, 8}, {130, 8}};
  for (const auto& [index, kind] : kinds)
    EXPECT_EQ(entries[index].kind, kind) << index;

  std::set<size_t> flagged;
  for (size_t i = 0; i < entries.size(); ++i)
  {
    EXPECT_NE(entries[i].kind, 4u) << i;
    EXPECT_LE(entries[i].kind, 8u) << i;
    if (entries[i].flag)
      flagged.insert(i);
  }
  std::set<size_t> expected = {0, 80, 91, 110};
  for (auto [first, last] : std::vector<std::pair<size_t, size_t>>{
           {32, 66}, {68, 69}, {75, 78}, {98, 101}, {105, 108}, {112, 113}, {115, 118}, {120, 128}})
    for (size_t i = first; i <= last; ++i)
      expected.insert(i);
  EXPECT_EQ(flagged, expected);

  EXPECT_EQ(StatisticsKeyTable::Find(130), &entries[130]);
  EXPECT_EQ(StatisticsKeyTable::Find(131), nullptr);
  EXPECT_EQ(StatisticsKeyTable::Find(UINT64_MAX), nullptr);
}

TEST(StatisticsKeyTable, AcceptedValues)
{
  using kxhelper::StatisticsKeyTable;
  struct NumberCase
  {
    uint64_t index;
    int64_t value;
    bool accepted;
  };
  const NumberCase numbers[] = {
      {11, 0, true},        {11, 1, true},        {11, 2, false},
      {11, -1, false},      {2, 0, true},         {2, 255, true},
      {2, 256, false},      {2, -1, false},       {75, -32768, true},
      {75, 32767, true},    {75, 32768, false},   {75, -32769, false},
      {0, INT32_MIN, true}, {0, INT32_MAX, true}, {0, int64_t(INT32_MAX) + 1, false},
      {7, 1, false},        {129, 1, false},      {131, 0, false},
  };
  for (const auto& c : numbers)
    EXPECT_EQ(StatisticsKeyTable::AcceptsNumber(c.index, c.value), c.accepted) << c.index << " " << c.value;

  EXPECT_TRUE(StatisticsKeyTable::AcceptsText(9, L"de"));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsText(9, L"deu"));
  EXPECT_TRUE(StatisticsKeyTable::AcceptsText(7, std::wstring(10, L'x')));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsText(7, std::wstring(11, L'x')));
  EXPECT_TRUE(StatisticsKeyTable::AcceptsText(104, std::wstring(1000, L'x')));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsText(104, std::wstring(1001, L'x')));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsText(0, L""));

  EXPECT_TRUE(StatisticsKeyTable::AcceptsBytes(129, Tuple(Bytes{1})));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsBytes(129, Tuple(Bytes{})));
  EXPECT_FALSE(StatisticsKeyTable::AcceptsBytes(104, Tuple(Bytes{1})));
}

TEST(StatisticsKeyTable, ReceivedParameters)
{
  using kxhelper::StatisticsKeyTable;
  struct ParameterCase
  {
    uint64_t index;
    Bytes bytes;
    bool valid;
  };
  const ParameterCase cases[] = {
      {11, {1}, true},
      {11, {2}, false},
      {11, {}, false},
      {2, {0xFF}, true},
      {2, {1, 0}, false},
      {75, {0, 0x80}, true},
      {75, {0}, false},
      {0, {1, 2, 3, 4}, true},
      {0, {1, 2, 3}, false},
      {9, {'d', 0, 'e', 0, 0, 0}, true},
      {9, {'d', 0, 'e', 0, 'u', 0, 0, 0}, false},
      {9, {'d', 0, 'e', 0}, false},
      {9, {0, 0}, true},
      {9, {0}, false},
      {9, {'d', 0, 0}, false},
      {129, {9}, true},
      {129, {}, false},
      {131, {1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatisticsKeyTable::IsValidParameter(c.index, Tuple(c.bytes)), c.valid)
        << c.index << " " << c.bytes.size();
  EXPECT_FALSE(
      StatisticsKeyTable::IsValidParameter(0, kxhelper::ByteArrayTuple(4, boost::shared_array<unsigned char>())));
}

} // namespace StatisticsEventTests
