// The binary command as an in-memory value: parameter storage, typed accessors, header
// parameters, routing fields, copy and move, equality, merging and request ids.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/RequestIdCounter.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/make_shared.hpp>
#include <boost/uuid/uuid.hpp>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

namespace BCommandTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ParticipantIdentifier;

TEST(BCommandParams, AddParamIgnoresNullAndEmptyInput)
{
  BCommand command(5);
  const unsigned char byte = 1;
  command.AddParam(1, nullptr, 4);
  command.AddParam(2, &byte, 0);
  command.AddParamNoCopy(3, nullptr, 4);
  command.AddParamNoCopy(4, &byte, 0);
  command.AddParamUTF8(5, "");
  EXPECT_EQ(command.GetParamCount(), 0u);
  EXPECT_FALSE(command.HasParam(1));
}

TEST(BCommandParams, LengthLimitIsInclusive)
{
  BCommand command(5);
  const unsigned char byte = 0;
  // The limit check runs before any byte is touched, so a one-byte buffer stands for the rest.
  command.AddParamNoCopy(1, &byte, 0x7FFFFFFF);
  EXPECT_EQ(command.GetParam(1).get<0>(), 0x7FFFFFFFu);

  for (auto add : {&BCommand::AddParam, &BCommand::AddParamNoCopy})
  {
    BCommand target(5);
    try
    {
      (target.*add)(2, &byte, 0x80000000ull);
      FAIL() << "no exception";
    }
    catch (const kxstd::CException& e)
    {
      EXPECT_STREQ(e.what(), "parameter too long");
    }
    EXPECT_FALSE(target.HasParam(2));
  }
}

TEST(BCommandParams, AddCopiesGetShares)
{
  BCommand command(1);
  unsigned char source[3] = {1, 2, 3};
  command.AddParam(7, source, 3);
  source[0] = 9;
  const kxhelper::ByteArrayTuple shared = command.GetParam(7);
  EXPECT_EQ(ToBytes(shared), (Bytes{1, 2, 3}));
  EXPECT_EQ(shared.get<1>().get(), command.GetParam(7).get<1>().get());

  const kxhelper::ByteArrayTuple copy = command.GetParamCopy(7);
  EXPECT_EQ(ToBytes(copy), (Bytes{1, 2, 3}));
  EXPECT_NE(copy.get<1>().get(), shared.get<1>().get());

  EXPECT_EQ(command.GetParam(8).get<0>(), 0u);
  EXPECT_FALSE(command.GetParam(8).get<1>());
  EXPECT_FALSE(command.GetParamCopy(8).get<1>());
}

TEST(BCommandParams, ByteArrayAddsShareOrCopy)
{
  BCommand command(1);
  const kxhelper::ByteArrayTuple tuple = Tuple({4, 5});
  command.AddParamByteArray(1, tuple);
  command.AddParamByteArray(2, tuple, false);
  command.AddParamByteArrayCopy(3, tuple);
  command.AddParamSharedArray(4, tuple.get<1>(), 2);
  EXPECT_EQ(command.GetParam(1).get<1>().get(), tuple.get<1>().get());
  EXPECT_NE(command.GetParam(2).get<1>().get(), tuple.get<1>().get());
  EXPECT_NE(command.GetParam(3).get<1>().get(), tuple.get<1>().get());
  EXPECT_EQ(command.GetParam(4).get<1>().get(), tuple.get<1>().get());
  for (uint8_t id : {1, 2, 3, 4})
    EXPECT_EQ(ToBytes(command.GetParam(id)), (Bytes{4, 5}));

  command.AddParamByteArray(5, kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>()));
  command.AddParamEmpty(6);
  command.AddParamUTF8OrEmpty(7, "");
  for (uint8_t id : {5, 6, 7})
  {
    EXPECT_TRUE(command.HasParam(id));
    EXPECT_EQ(command.GetParam(id).get<0>(), 0u);
  }
}

TEST(BCommandParams, AddReplacesAndRemoveReports)
{
  BCommand command(1);
  command.AddParamInt(3, 1);
  command.AddParamUTF8(3, "abcdef");
  EXPECT_EQ(command.GetParamCount(), 1u);
  EXPECT_EQ(command.GetParamUTF8(3).second, "abcdef");
  EXPECT_TRUE(command.RemoveParam(3));
  EXPECT_FALSE(command.RemoveParam(3));
  EXPECT_FALSE(command.HasParam(3));
}

TEST(BCommandParams, ParamsIterateInAscendingIdOrder)
{
  BCommand command(1);
  for (uint8_t id : {200, 9, 1, 255, 5, 0})
    command.AddParamByte(id, id);
  std::vector<uint8_t> ids;
  for (const auto& entry : command.GetParams())
    ids.push_back(entry.first);
  EXPECT_EQ(ids, (std::vector<uint8_t>{0, 1, 5, 9, 200, 255}));
}

// Each typed scalar: its bytes, its read-back, and a parameter of another length reading as
// (0, zero).
TEST(BCommandTypedParams, ScalarEncodingsTable)
{
  struct Case
  {
    const char* name;
    std::function<void(BCommand&)> add;
    Bytes bytes;
    std::function<std::pair<uint64_t, double>(const BCommand&)> get;
    double expected;
  };
  const auto as = [](auto pair) { return std::make_pair(pair.first, static_cast<double>(pair.second)); };
  const std::vector<Case> cases = {
      {"Byte",
       [](BCommand& c) { c.AddParamByte(1, 0xAB); },
       {0xAB},
       [&](const BCommand& c) { return as(c.GetParamByte(1)); },
       0xAB},
      {"Bool",
       [](BCommand& c) { c.AddParamBool(1, true); },
       {1},
       [&](const BCommand& c) { return as(c.GetParamBool(1)); },
       1},
      {"Short",
       [](BCommand& c) { c.AddParamShort(1, -2); },
       {0xFE, 0xFF},
       [&](const BCommand& c) { return as(c.GetParamShort(1)); },
       -2},
      {"UShort",
       [](BCommand& c) { c.AddParamUShort(1, 0x8001); },
       {0x01, 0x80},
       [&](const BCommand& c) { return as(c.GetParamShort(1)); },
       static_cast<int16_t>(0x8001)},
      {"Int",
       [](BCommand& c) { c.AddParamInt(1, -0x01020304); },
       {0xFC, 0xFC, 0xFD, 0xFE},
       [&](const BCommand& c) { return as(c.GetParamInt(1)); },
       -0x01020304},
      {"UInt",
       [](BCommand& c) { c.AddParamUInt(1, 0x01020304); },
       {4, 3, 2, 1},
       [&](const BCommand& c) { return as(c.GetParamUInt(1)); },
       0x01020304},
      {"INT64",
       [](BCommand& c) { c.AddParamINT64(1, -2); },
       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [&](const BCommand& c) { return as(c.GetParamINT64(1)); },
       -2},
      {"UINT64",
       [](BCommand& c) { c.AddParamUINT64(1, 0x0102030405060708ull); },
       {8, 7, 6, 5, 4, 3, 2, 1},
       [&](const BCommand& c) { return as(c.GetParamUINT64(1)); },
       static_cast<double>(0x0102030405060708ull)},
      {"Double",
       [](BCommand& c) { c.AddParamDouble(1, 1.0); },
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       [&](const BCommand& c) { return as(c.GetParamDouble(1)); },
       1.0},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    BCommand command(1);
    testCase.add(command);
    EXPECT_EQ(ToBytes(command.GetParam(1)), testCase.bytes);
    const auto value = testCase.get(command);
    EXPECT_EQ(value.first, testCase.bytes.size());
    EXPECT_EQ(value.second, testCase.expected);

    for (size_t length : {testCase.bytes.size() - 1, testCase.bytes.size() + 1})
    {
      Bytes other(length, 0x55);
      if (length == 0)
        command.AddParamEmpty(1);
      else
        command.AddParam(1, other.data(), other.size());
      EXPECT_EQ(testCase.get(command), std::make_pair(uint64_t(0), 0.0));
    }
    command.RemoveParam(1);
    EXPECT_EQ(testCase.get(command), std::make_pair(uint64_t(0), 0.0));
  }
}

TEST(BCommandTypedParams, BoolReadsAnyNonZeroByteAsTrue)
{
  BCommand command(1);
  command.AddParamByte(1, 0x80);
  EXPECT_EQ(command.GetParamBool(1), std::make_pair(uint64_t(1), true));
}

TEST(BCommandTypedParams, ThreeByteParamReadAsIntIsNotFound)
{
  BCommand command(1);
  const unsigned char bytes[3] = {1, 2, 3};
  command.AddParam(1, bytes, 3);
  EXPECT_EQ(command.GetParamInt(1), std::make_pair(uint64_t(0), int32_t(0)));
}

TEST(BCommandTypedParams, GuidKeepsStorageOrderAndReadsNilWhenMissing)
{
  boost::uuids::uuid id;
  for (int i = 0; i < 16; ++i)
    id.data[i] = static_cast<uint8_t>(i + 1);
  BCommand command(1);
  command.AddParamGuid(1, id);
  EXPECT_EQ(ToBytes(command.GetParam(1)), Bytes(id.begin(), id.end()));
  EXPECT_EQ(command.GetParamGuid(1), std::make_pair(uint64_t(16), id));
  EXPECT_TRUE(command.GetParamGuid(2).second.is_nil());
  const unsigned char shortId[15] = {1};
  command.AddParam(3, shortId, 15);
  EXPECT_EQ(command.GetParamGuid(3).first, 0u);
  EXPECT_TRUE(command.GetParamGuid(3).second.is_nil());
}

TEST(BCommandTextParams, StringIsUtf16WithTerminator)
{
  BCommand command(1);
  command.AddParamString(1, L"a\u00e9\U0001F600");
  EXPECT_EQ(ToBytes(command.GetParam(1)), (Bytes{0x61, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
  EXPECT_EQ(command.GetParamString(1), std::make_pair(uint64_t(3), std::wstring(L"a\u00e9\U0001F600")));
}

TEST(BCommandTextParams, EmptyStringIsTwoZeroBytesAndReadsLikeAbsent)
{
  BCommand command(1);
  command.AddParamString(1, L"");
  EXPECT_EQ(ToBytes(command.GetParam(1)), (Bytes{0, 0}));
  EXPECT_EQ(command.GetParamString(1), std::make_pair(uint64_t(0), std::wstring()));
  EXPECT_EQ(command.GetParamString(2), std::make_pair(uint64_t(0), std::wstring()));
}

TEST(BCommandTextParams, ShortOrUnterminatedStringReadsEmpty)
{
  zeliotest::LogCapture capture;
  BCommand command(5);
  command.SetCommandClass(3);
  const unsigned char one[1] = {0};
  const unsigned char open[4] = {0x61, 0, 0x62, 0};
  command.AddParam(1, one, 1);
  command.AddParam(7, open, 4);
  EXPECT_EQ(command.GetParamString(1), std::make_pair(uint64_t(0), std::wstring()));
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(command.GetParamString(7), std::make_pair(uint64_t(0), std::wstring()));
  EXPECT_THAT(
      capture.Texts(),
      testing::ElementsAre(L"BCommand::GetParamString(): string not null-terminated, BCmd: CC=3 CT=5, Param: 7"));
}

TEST(BCommandTextParams, Utf8HasNoTerminator)
{
  BCommand command(1);
  command.AddParamUTF8(1, "h\xC3\xA9");
  EXPECT_EQ(ToBytes(command.GetParam(1)), (Bytes{'h', 0xC3, 0xA9}));
  EXPECT_EQ(command.GetParamUTF8(1), std::make_pair(uint64_t(3), std::string("h\xC3\xA9")));
  EXPECT_EQ(command.GetParamUTF8(2), std::make_pair(uint64_t(0), std::string()));
}

TEST(BCommandHeaderParams, ClassStreamModeAndSender)
{
  BCommand command(12);
  EXPECT_EQ(command.GetCommandClass(), 0);
  EXPECT_EQ(command.ToString(), L"CC=0 CT=12");
  command.SetCommandClass(4);
  EXPECT_EQ(command.ToString(), L"CC=4 CT=12");
  const unsigned char twoBytes[2] = {4, 0};
  command.AddParam(254, twoBytes, 2);
  EXPECT_EQ(command.GetCommandClass(), 0);

  EXPECT_EQ(command.GetParam246(), 0u);
  command.SetParam246(77);
  EXPECT_EQ(command.GetParam246(), 77u);

  EXPECT_FALSE(command.HasParam249());
  command.SetParam249(0);
  EXPECT_FALSE(command.HasParam249());
  command.SetParam249(3);
  EXPECT_TRUE(command.HasParam249());
  EXPECT_EQ(command.GetParam249(), 3u);

  const ParticipantIdentifier sender(0x12345678u, -1);
  command.SetSenderParticipant(sender);
  EXPECT_EQ(ToBytes(command.GetParam(248)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(command.GetSenderParticipant(), sender);
  const unsigned char seven[7] = {1, 1, 1, 1, 1, 1, 1};
  command.AddParam(248, seven, 7);
  EXPECT_EQ(command.GetSenderParticipant().GetValue(), 0u);
}

TEST(BCommandHeaderParams, RemoveReservedParamsKeepsClassAndLowIds)
{
  BCommand command(1);
  for (int id = 0; id < 256; ++id)
    command.AddParamEmpty(static_cast<uint8_t>(id));
  command.RemoveReservedParams();
  std::vector<int> kept;
  for (const auto& entry : command.GetParams())
    kept.push_back(entry.first);
  std::vector<int> expected;
  for (int id = 0; id <= 237; ++id)
    expected.push_back(id);
  expected.push_back(254);
  EXPECT_EQ(kept, expected);
}

TEST(BCommandConstruction, ConstructorsSetTheirFields)
{
  const BCommand plain;
  EXPECT_EQ(plain.GetCommandType(), 0);
  EXPECT_EQ(plain.GetParamCount(), 0u);
  EXPECT_EQ(plain.GetTargetSelector(), 0u);
  EXPECT_FALSE(plain.GetBucketId());
  EXPECT_FALSE(plain.GetAttachedCommand());

  const BCommand selector(9, BCommand::TargetSelector(3));
  EXPECT_EQ(selector.GetCommandClass(), 4);
  EXPECT_EQ(selector.GetTargetSelector(), 3u);
  EXPECT_FALSE(selector.HasParam(246));

  const ParticipantIdentifier participant(7u, 8);
  const BCommand addressed(9, participant);
  EXPECT_EQ(addressed.GetCommandClass(), 4);
  EXPECT_EQ(addressed.GetTargetSelector(), 1u);
  EXPECT_EQ(addressed.GetParticipantIdentifier(), participant);

  const BCommand stream(9, BCommand::StreamId(17));
  EXPECT_EQ(stream.GetCommandClass(), 4);
  EXPECT_EQ(stream.GetTargetSelector(), 0u);
  EXPECT_EQ(ToBytes(stream.GetParam(246)), (Bytes{17, 0, 0, 0}));
}

TEST(BCommandConstruction, AnswerConstructorsCarryTheRequestId)
{
  BCommand request(3);
  request.AddParamUInt(255, 4242);
  const auto shared = boost::make_shared<BCommand>(request);

  const BCommand byPointer(4, 7, shared);
  EXPECT_EQ(byPointer.GetCommandClass(), 7);
  EXPECT_EQ(byPointer.GetParamUInt(250).second, 4242u);

  const BCommand byReference(4, 0, request);
  EXPECT_FALSE(byReference.HasParam(254));
  EXPECT_EQ(byReference.GetParamUInt(250).second, 4242u);

  const BCommand noAnswer(4, 7, nullptr);
  EXPECT_FALSE(noAnswer.HasParam(250));
  EXPECT_EQ(noAnswer.GetCommandClass(), 7);

  const BCommand toAnonymous(4, 7, BCommand(3));
  EXPECT_EQ(toAnonymous.GetParamUInt(250), std::make_pair(uint64_t(4), uint32_t(0)));
}

class BCommandLifecycle : public testing::Test
{
protected:
  BCommandLifecycle()
    : m_Source(8, ParticipantIdentifier(1u, 2))
  {
    m_Source.AddParamUTF8(1, "owned");
    m_Source.AddParamNoCopy(2, m_Borrowed, sizeof(m_Borrowed));
    m_Source.AddParamEmpty(3);
    m_Source.SetStreamFlags(0x410);
    m_Source.SetStreamParameter(5);
    m_Source.SetBucketId(6);
    m_Source.SetAttachedCommand(BCommand(99));
  }

  void ExpectRoutingFieldsOfSource(const BCommand& command)
  {
    EXPECT_EQ(command.GetParticipantIdentifier(), ParticipantIdentifier(1u, 2));
    EXPECT_EQ(command.GetTargetSelector(), 1u);
    EXPECT_EQ(command.GetStreamFlags(), 0x410);
    EXPECT_EQ(command.GetStreamParameter(), 5u);
    EXPECT_EQ(command.GetBucketId(), std::optional<uint32_t>(6));
  }

  unsigned char m_Borrowed[4] = {0xB0, 0xB1, 0xB2, 0xB3};
  BCommand m_Source;
};

TEST_F(BCommandLifecycle, BorrowedBytesAreNotReadBack)
{
  const kxhelper::ByteArrayTuple tuple = m_Source.GetParam(2);
  EXPECT_EQ(tuple.get<0>(), 4u);
  EXPECT_FALSE(tuple.get<1>());
  EXPECT_EQ(m_Source.GetParamUInt(2), std::make_pair(uint64_t(0), uint32_t(0)));
  EXPECT_EQ(m_Source.GetParamUTF8(2).first, 0u);
  EXPECT_EQ(m_Source.GetParamString(2).first, 0u);
  EXPECT_FALSE(m_Source.GetParamCopy(2).get<1>());
}

TEST_F(BCommandLifecycle, CopySharesOwnedCopiesBorrowedAndDropsAttached)
{
  const BCommand copy(m_Source);
  EXPECT_EQ(copy, m_Source);
  EXPECT_EQ(copy.GetParam(1).get<1>().get(), m_Source.GetParam(1).get<1>().get());
  m_Borrowed[0] = 0; // the copy owns its own version of the borrowed bytes
  EXPECT_EQ(ToBytes(copy.GetParam(2)), (Bytes{0xB0, 0xB1, 0xB2, 0xB3}));
  EXPECT_TRUE(copy.HasParam(3));
  ExpectRoutingFieldsOfSource(copy);
  EXPECT_FALSE(copy.GetAttachedCommand());
  EXPECT_TRUE(m_Source.GetAttachedCommand());
}

TEST_F(BCommandLifecycle, CopyAssignmentReplacesParamsButKeepsOwnAttached)
{
  BCommand target(1);
  target.AddParamByte(200, 1);
  target.SetAttachedCommand(BCommand(55));
  target = m_Source;
  EXPECT_EQ(target, m_Source);
  EXPECT_FALSE(target.HasParam(200));
  ExpectRoutingFieldsOfSource(target);
  ASSERT_TRUE(target.GetAttachedCommand());
  EXPECT_EQ(target.GetAttachedCommand()->GetCommandType(), 55);

  const BCommand& self = target;
  target = self;
  EXPECT_EQ(target, m_Source);
}

TEST_F(BCommandLifecycle, MoveLeavesSourceEmpty)
{
  const BCommand expected(m_Source);
  BCommand moved(std::move(m_Source));
  EXPECT_EQ(moved, expected);
  ExpectRoutingFieldsOfSource(moved);
  EXPECT_FALSE(moved.GetAttachedCommand());
  EXPECT_EQ(m_Source.GetCommandType(), 0);
  EXPECT_EQ(m_Source.GetParamCount(), 0u);
  EXPECT_TRUE(m_Source.GetAttachedCommand());

  BCommand assigned(1);
  assigned.SetAttachedCommand(BCommand(55));
  assigned = std::move(moved);
  EXPECT_EQ(assigned, expected);
  ExpectRoutingFieldsOfSource(assigned);
  EXPECT_EQ(assigned.GetAttachedCommand()->GetCommandType(), 55);
  EXPECT_EQ(moved.GetCommandType(), 0);
  EXPECT_EQ(moved.GetParamCount(), 0u);
}

TEST_F(BCommandLifecycle, AttachedCommandIsACopy)
{
  BCommand attached(77);
  attached.AddParamByte(1, 1);
  m_Source.SetAttachedCommand(attached);
  attached.AddParamByte(2, 2);
  ASSERT_TRUE(m_Source.GetAttachedCommand());
  EXPECT_EQ(m_Source.GetAttachedCommand()->GetParamCount(), 1u);
}

TEST(BCommandEquality, ComparesTypeAndParamsOnly)
{
  const unsigned char bytes[3] = {1, 2, 3};
  BCommand owned(5);
  owned.AddParam(1, bytes, 3);
  owned.AddParamEmpty(2);
  BCommand borrowed(5);
  borrowed.SetTargetSelector(4);
  borrowed.AddParamNoCopy(1, bytes, 3);
  borrowed.AddParamEmpty(2);
  borrowed.SetStreamFlags(9);
  EXPECT_TRUE(owned == borrowed);
  EXPECT_TRUE(borrowed == owned);

  BCommand otherType(6);
  otherType.AddParam(1, bytes, 3);
  otherType.AddParamEmpty(2);
  EXPECT_NE(owned, otherType);

  const unsigned char different[3] = {1, 2, 4};
  BCommand otherBytes(5);
  otherBytes.AddParam(1, different, 3);
  otherBytes.AddParamEmpty(2);
  EXPECT_NE(owned, otherBytes);

  BCommand otherId(5);
  otherId.AddParam(1, bytes, 3);
  otherId.AddParamEmpty(3);
  EXPECT_NE(owned, otherId);

  BCommand fewer(5);
  fewer.AddParam(1, bytes, 3);
  EXPECT_NE(owned, fewer);
}

TEST(BCommandMerge, MergeSelectedParamsCopiesOwnedAndKeepsBorrowed)
{
  const unsigned char borrowed[2] = {7, 7};
  BCommand base(4);
  base.AddParamByte(1, 1);
  base.AddParamByte(2, 2);
  BCommand source(9);
  source.AddParamByte(2, 20);
  source.AddParamNoCopy(3, borrowed, 2);
  source.AddParamEmpty(4);
  source.AddParamByte(5, 50);

  const BCommand merged = kxhelper::MergeSelectedParams(base, source, {2, 3, 4, 6});
  EXPECT_EQ(merged.GetCommandType(), 4);
  EXPECT_EQ(merged.GetParamByte(1).second, 1);
  EXPECT_EQ(merged.GetParamByte(2).second, 20);
  EXPECT_NE(merged.GetParam(2).get<1>().get(), source.GetParam(2).get<1>().get());
  ASSERT_TRUE(merged.HasParam(3));
  EXPECT_EQ(merged.GetParams()[2].second.external, borrowed);
  EXPECT_TRUE(merged.HasParam(4));
  EXPECT_FALSE(merged.HasParam(5));
  EXPECT_EQ(merged.GetParamCount(), 4u);
  EXPECT_EQ(base.GetParamByte(2).second, 2);
}

TEST(BCommandRequestId, FirstIdFollowsTheProcessSeed)
{
  const uint32_t seed = static_cast<uint32_t>(::getpid()) * 100000u;
  const uint32_t first = BCommand::GenerateRequestID();
  // Nothing else in this test process asks for ids before, except perhaps a few static users.
  EXPECT_GE(first - seed, 1u);
  EXPECT_LT(first - seed, 100u);
  EXPECT_EQ(BCommand::GenerateRequestID(), first + 1 == 0 ? 1 : first + 1);
}

TEST(BCommandRequestId, CounterSkipsZeroWhenItWraps)
{
  kxhelper::RequestIdCounter counter(0xFFFFFFFEu);
  EXPECT_EQ(counter.Next(), 0xFFFFFFFFu);
  EXPECT_EQ(counter.Next(), 1u);
  EXPECT_EQ(counter.Next(), 2u);
  kxhelper::RequestIdCounter atTop(0xFFFFFFFFu);
  EXPECT_EQ(atTop.Next(), 1u);
}

TEST(BCommandRequestId, ConcurrentCallersGetDistinctIds)
{
  kxhelper::RequestIdCounter counter(0xFFFFF000u);
  constexpr int threads = 4;
  constexpr int perThread = 5000;
  std::vector<std::vector<uint32_t>> ids(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i)
        ids[t].push_back(counter.Next());
    });
  for (auto& worker : workers)
    worker.join();
  std::set<uint32_t> all;
  for (const auto& list : ids)
    all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(threads * perThread));
  EXPECT_EQ(all.count(0), 0u);
}

} // namespace BCommandTests
