// Vector-valued command parameters: the length-prefixed encoding, the five named accessors and
// the generic forms, and how malformed vectors from outside are reported.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <boost/uuid/uuid.hpp>

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VectorCodecTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;
using testing::ElementsAre;

BCommand WithParam(uint8_t id, const Bytes& bytes)
{
  BCommand command(5);
  command.AddParamByteArray(id, Tuple(bytes));
  return command;
}

// Each named getter by name, giving (size, number of elements) for parameter 3.
using GetterResult = std::pair<uint64_t, size_t>;
const std::map<std::string, std::function<GetterResult(const BCommand&)>>& Getters()
{
  static const std::map<std::string, std::function<GetterResult(const BCommand&)>> getters = {
      {"Int",
       [](const BCommand& c) {
         auto r = c.GetParamVectorOfInt(3);
         return GetterResult(r.first, r.second.size());
       }},
      {"UInt",
       [](const BCommand& c) {
         auto r = c.GetParamVectorOfUInt(3);
         return GetterResult(r.first, r.second.size());
       }},
      {"INT64",
       [](const BCommand& c) {
         auto r = c.GetParamVectorOfINT64(3);
         return GetterResult(r.first, r.second.size());
       }},
      {"String",
       [](const BCommand& c) {
         auto r = c.GetParamVectorOfString(3);
         return GetterResult(r.first, r.second.size());
       }},
      {"ByteArray",
       [](const BCommand& c) {
         auto r = c.GetParamVectorOfByteArray(3);
         return GetterResult(r.first, r.second.size());
       }},
  };
  return getters;
}

TEST(VectorCodecEncoding, WorkedExamples)
{
  BCommand command(1);
  command.AddParamVectorOfInt(1, {1, 2});
  EXPECT_EQ(ToBytes(command.GetParam(1)), Bytes({4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}));

  command.AddParamVectorOfString(2, {L"a", L""});
  EXPECT_EQ(ToBytes(command.GetParam(2)), Bytes({2, 0, 0, 0, 0x61, 0, 0, 0, 0, 0}));

  command.AddParamVectorOfByteArray(3, {ByteArrayTuple()});
  EXPECT_EQ(ToBytes(command.GetParam(3)), Bytes({0, 0, 0, 0}));
  const auto decoded = command.GetParamVectorOfByteArray(3);
  EXPECT_EQ(decoded.first, 4u);
  ASSERT_EQ(decoded.second.size(), 1u);
  EXPECT_EQ(decoded.second[0].get<0>(), 0u);

  command.AddParamVectorOfUInt(4, {0xFFFFFFFFu});
  EXPECT_EQ(ToBytes(command.GetParam(4)), Bytes({4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  command.AddParamVectorOfINT64(5, {-2});
  EXPECT_EQ(ToBytes(command.GetParam(5)), Bytes({8, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(VectorCodecEncoding, RoundTripsEachAccessor)
{
  BCommand command(1);
  const std::vector<int32_t> ints = {0, -1, INT32_MIN, INT32_MAX};
  const std::vector<uint32_t> uints = {0, 1, UINT32_MAX};
  const std::vector<int64_t> int64s = {INT64_MIN, 0, INT64_MAX};
  const std::vector<std::wstring> texts = {L"", L"Gr\u00FC\u00DFe", std::wstring(1, wchar_t(0x1F600)), L"x"};
  const std::vector<ByteArrayTuple> arrays = {Tuple({1, 2, 3}), ByteArrayTuple(), Tuple({0})};
  command.AddParamVectorOfInt(1, ints);
  command.AddParamVectorOfUInt(2, uints);
  command.AddParamVectorOfINT64(3, int64s);
  command.AddParamVectorOfString(4, texts);
  command.AddParamVectorOfByteArray(5, arrays, false);

  // Through the wire and back, as a peer would see it.
  const BCommand received = BCommand::FromByteArray(command.Serialize());
  EXPECT_EQ(received.GetParamVectorOfInt(1), std::make_pair(received.GetParam(1).get<0>(), ints));
  EXPECT_EQ(received.GetParamVectorOfUInt(2), std::make_pair(received.GetParam(2).get<0>(), uints));
  EXPECT_EQ(received.GetParamVectorOfINT64(3), std::make_pair(received.GetParam(3).get<0>(), int64s));
  EXPECT_EQ(received.GetParamVectorOfString(4), std::make_pair(received.GetParam(4).get<0>(), texts));
  const auto readArrays = received.GetParamVectorOfByteArray(5);
  EXPECT_EQ(readArrays.first, received.GetParam(5).get<0>());
  ASSERT_EQ(readArrays.second.size(), 3u);
  for (size_t i = 0; i < arrays.size(); ++i)
    EXPECT_EQ(ToBytes(readArrays.second[i]), ToBytes(arrays[i])) << i;
}

TEST(VectorCodecEncoding, EmptyVectorAddsNothingAndKeepsAnExistingParameter)
{
  zeliotest::LogCapture capture;
  BCommand command(1);
  command.AddParamVectorOfInt(1, {});
  command.AddParamVectorOfUInt(2, {});
  command.AddParamVectorOfINT64(3, {});
  command.AddParamVectorOfString(4, {});
  command.AddParamVectorOfByteArray(5, {});
  EXPECT_EQ(command.GetParamCount(), 0u);
  EXPECT_EQ(command.GetParamVectorOfInt(1), std::make_pair(uint64_t(0), std::vector<int32_t>()));
  EXPECT_EQ(command.GetParamVectorOfString(4).first, 0u);
  EXPECT_TRUE(capture.Texts().empty());

  command.AddParamVectorOfInt(1, {7});
  command.AddParamVectorOfInt(1, {});
  EXPECT_EQ(command.GetParamVectorOfInt(1).second, std::vector<int32_t>({7}));
}

TEST(VectorCodecDecoding, DecoderErrorTexts)
{
  const auto error = [](const Bytes& bytes) -> std::string {
    try
    {
      ByteArrayHelper::ByteArrayTupleToVector(Tuple(bytes), [](const ByteArrayTuple& t) { return t; });
    }
    catch (const kxstd::CException& e)
    {
      return e.what();
    }
    return "no exception";
  };
  EXPECT_EQ(error({4, 0, 0}), "ByteArrayHelper::ByteArrayTupleToVector(): length could not be read, bytesLeft=3");
  EXPECT_EQ(error({5, 0, 0, 0, 1, 2}),
            "ByteArrayHelper::ByteArrayTupleToVector(): length (5) is larger than bytes left in buffer (2)");
  // A length near 2^32 must not wrap the bounds check.
  EXPECT_EQ(error({0xFF, 0xFF, 0xFF, 0xFF, 1}),
            "ByteArrayHelper::ByteArrayTupleToVector(): length (4294967295) is larger than bytes left in buffer (1)");
}

// Each named getter turns a malformed parameter into (0, empty) and one log line.
TEST(VectorCodecDecoding, MalformedParametersAreLoggedTable)
{
  const std::string cutShort =
      "ByteArrayHelper::ByteArrayTupleToVector(): length (4) is larger than bytes left in buffer (3)";
  const std::string noLength = "ByteArrayHelper::ByteArrayTupleToVector(): length could not be read, bytesLeft=2";
  const struct
  {
    const char* getter;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"Int", {4, 0, 0, 0, 1, 0, 0}, cutShort},
      {"Int", {4, 0, 0, 0, 1, 0, 0, 0, 9, 9}, noLength},
      {"Int", {3, 0, 0, 0, 1, 2, 3}, "DeserializeInteger(): buffer size does not fit"},
      {"UInt", {4, 0, 0, 0, 1, 0, 0}, cutShort},
      {"UInt", {5, 0, 0, 0, 1, 2, 3, 4, 5}, "DeserializeInteger(): buffer size does not fit"},
      {"INT64", {4, 0, 0, 0, 1, 0, 0}, cutShort},
      {"INT64", {4, 0, 0, 0, 1, 0, 0, 0}, "BCommand::DeserializeInteger64(): buffer size does not fit"},
      {"String", {4, 0, 0, 0, 1, 0, 0}, cutShort},
      {"ByteArray", {4, 0, 0, 0, 1, 0, 0}, cutShort},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.getter) + " " + c.reason);
    zeliotest::LogCapture capture;
    const auto result = Getters().at(c.getter)(WithParam(3, c.bytes));
    EXPECT_EQ(result.first, 0u);
    EXPECT_EQ(result.second, 0u);
    const std::string getter = c.getter;
    const std::wstring line = L"BCommand::GetParamVectorOf" + std::wstring(getter.begin(), getter.end()) +
                              L"(): Caught exception for paramid 3, bcmd CC=0 CT=5: " +
                              std::wstring(c.reason.begin(), c.reason.end());
    EXPECT_THAT(capture.Texts(), ElementsAre(line));
  }
}

// A borrowed parameter shows its length but no bytes to the getters: nothing may be read.
TEST(VectorCodecDecoding, BorrowedParameterReadsEmpty)
{
  const unsigned char bytes[] = {4, 0, 0, 0, 1, 0, 0, 0};
  BCommand command(1);
  command.AddParamNoCopy(1, bytes, sizeof(bytes));
  EXPECT_EQ(command.GetParamVectorOfInt(1).first, 0u);
  EXPECT_TRUE(command.GetParamVectorOfInt(1).second.empty());
}

TEST(VectorCodecGeneric, OwnElementTypesAndPropagatedErrors)
{
  boost::uuids::uuid first{};
  boost::uuids::uuid second{};
  for (unsigned char i = 0; i < 16; ++i)
  {
    first.data[i] = i;
    second.data[i] = static_cast<unsigned char>(0xF0 | i);
  }
  BCommand command(1);
  const std::vector<boost::uuids::uuid> ids = {first, second};
  command.AddParamVector(7, ids, ByteArrayHelper::FromUUID);
  EXPECT_EQ(command.GetParam(7).get<0>(), 40u);
  const auto read = command.GetParamVector(7, DeserializeUUID);
  EXPECT_EQ(read.first, 40u);
  EXPECT_EQ(read.second, ids);

  command.AddParamVector(8, ids.begin(), ids.begin(), ByteArrayHelper::FromUUID);
  EXPECT_FALSE(command.HasParam(8));

  // Unlike the named getters, the generic one lets the caller handle malformed bytes.
  const BCommand malformed = WithParam(7, {16, 0, 0, 0, 1});
  EXPECT_THROW(malformed.GetParamVector(7, DeserializeUUID), kxstd::CException);
  const BCommand shortElement = WithParam(7, {1, 0, 0, 0, 1});
  EXPECT_THROW(shortElement.GetParamVector(7, DeserializeUUID), kxstd::CException);
}

} // namespace VectorCodecTests
