// The try-and-report command extractor and the ISO time texts of records.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/BCommand/PTimeFromIsoString.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/uuid.hpp>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace BCommandExtractorTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::BCommandExtractor;
using kxhelper::ByteArrayTuple;
using testing::ElementsAre;

TEST(BCommandExtractorClassAndType, Matches)
{
  BCommand plain(12);
  const BCommandExtractor noClass(plain);
  EXPECT_TRUE(noClass.IsClass(0));
  EXPECT_TRUE(noClass.IsType(12));
  EXPECT_FALSE(noClass.IsType(13));

  BCommand classed(8, 16, nullptr);
  const BCommandExtractor extractor(classed);
  EXPECT_TRUE(extractor.IsClass(16));
  EXPECT_FALSE(extractor.IsClass(0));
  EXPECT_TRUE(extractor.IsCommandClass(16));
  EXPECT_TRUE(extractor.IsCommandType(8));
}

TEST(BCommandExtractorGetters, PresentValuesAreWritten)
{
  boost::uuids::uuid id{};
  id.data[0] = 0xAA;
  id.data[15] = 0x55;
  BCommand command(1);
  command.AddParamByteArray(1, Tuple({1, 2}));
  command.AddParamByte(2, 0xFE);
  command.AddParamBool(3, true);
  command.AddParamInt(4, -3);
  command.AddParamUInt(5, 0xFFFFFFF0u);
  command.AddParamUINT64(6, 0x0102030405060708ull);
  command.AddParamGuid(7, id);
  command.AddParamString(8, L"text");
  command.AddParamUTF8(9, "utf8");
  const BCommandExtractor e(command);

  ByteArrayTuple bytes;
  ASSERT_TRUE(e.TryGetParam(1, bytes));
  EXPECT_EQ(bytes.get<1>(), command.GetParam(1).get<1>()); // shared, not copied
  uint8_t byte = 0;
  EXPECT_TRUE(e.TryGetParamByte(2, byte));
  EXPECT_EQ(byte, 0xFE);
  bool flag = false;
  EXPECT_TRUE(e.TryGetParamBool(3, flag));
  EXPECT_TRUE(flag);
  int32_t i = 0;
  EXPECT_TRUE(e.TryGetParamInt(4, i));
  EXPECT_EQ(i, -3);
  uint32_t u = 0;
  EXPECT_TRUE(e.TryGetParamUInt(5, u));
  EXPECT_EQ(u, 0xFFFFFFF0u);
  uint64_t u64 = 0;
  EXPECT_TRUE(e.TryGetParamUINT64(6, u64));
  EXPECT_EQ(u64, 0x0102030405060708ull);
  boost::uuids::uuid readId{};
  EXPECT_TRUE(e.TryGetParamGuid(7, readId));
  EXPECT_EQ(readId, id);
  std::wstring text;
  EXPECT_TRUE(e.TryGetParamString(8, text));
  EXPECT_EQ(text, L"text");
  std::string utf8;
  EXPECT_TRUE(e.TryGetParamUTF8(9, utf8));
  EXPECT_EQ(utf8, "utf8");
}

// Absent, empty and wrong-sized parameters give false and leave the out-arguments alone.
TEST(BCommandExtractorGetters, FailuresLeaveOutputUnchanged)
{
  BCommand command(1);
  command.AddParamEmpty(1);
  command.AddParamByteArray(2, Tuple({1, 2, 3})); // fits none of the fixed sizes
  command.AddParamString(3, L"");                 // only the two NUL bytes
  command.AddParamByteArray(4, Tuple({0x61, 0})); // not terminated
  const BCommandExtractor e(command);

  for (uint8_t id : {1, 2, 50})
  {
    SCOPED_TRACE(int(id));
    uint8_t byte = 7;
    EXPECT_FALSE(e.TryGetParamByte(id, byte));
    EXPECT_EQ(byte, 7);
    bool flag = true;
    EXPECT_FALSE(e.TryGetParamBool(id, flag));
    EXPECT_TRUE(flag);
    int32_t i = 7;
    EXPECT_FALSE(e.TryGetParamInt(id, i));
    EXPECT_EQ(i, 7);
    uint32_t u = 7;
    EXPECT_FALSE(e.TryGetParamUInt(id, u));
    EXPECT_EQ(u, 7u);
    uint64_t u64 = 7;
    EXPECT_FALSE(e.TryGetParamUINT64(id, u64));
    EXPECT_EQ(u64, 7u);
    boost::uuids::uuid guid{};
    guid.data[0] = 7;
    EXPECT_FALSE(e.TryGetParamGuid(id, guid));
    EXPECT_EQ(guid.data[0], 7);
  }
  ByteArrayTuple bytes = Tuple({9});
  EXPECT_FALSE(e.TryGetParam(1, bytes));
  EXPECT_FALSE(e.TryGetParam(50, bytes));
  EXPECT_EQ(ToBytes(bytes), Bytes({9}));

  std::wstring text = L"keep";
  EXPECT_FALSE(e.TryGetParamString(3, text));
  EXPECT_FALSE(e.TryGetParamString(50, text));
  {
    zeliotest::LogCapture capture;
    EXPECT_FALSE(e.TryGetParamString(4, text));
  }
  EXPECT_EQ(text, L"keep");
  std::string utf8 = "keep";
  EXPECT_FALSE(e.TryGetParamUTF8(1, utf8));
  EXPECT_FALSE(e.TryGetParamUTF8(50, utf8));
  EXPECT_EQ(utf8, "keep");
}

TEST(BCommandExtractorPTime, ParsesLogsOrStaysSilent)
{
  BCommand command(8, 16, nullptr);
  command.AddParamUTF8(1, "20240131T235959");
  command.AddParamUTF8(2, "yesterday");
  command.AddParamUTF8(3, "20240131T235959.250000");
  const BCommandExtractor e(command);
  zeliotest::LogCapture capture;

  boost::posix_time::ptime time;
  ASSERT_TRUE(e.TryGetParamPTime(1, time));
  EXPECT_EQ(time, boost::posix_time::ptime(boost::gregorian::date(2024, 1, 31),
                                           boost::posix_time::time_duration(23, 59, 59)));
  ASSERT_TRUE(e.TryGetParamPTime(3, time));
  EXPECT_EQ(time.time_of_day().fractional_seconds(), 250000);

  const boost::posix_time::ptime before = time;
  EXPECT_FALSE(e.TryGetParamPTime(50, time));
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_FALSE(e.TryGetParamPTime(2, time));
  EXPECT_EQ(time, before);
  const std::vector<std::wstring> lines = capture.Texts();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0],
              testing::StartsWith(L"BCommandExtractor::TryGetParamPTime: from_iso_string failed with command: "
                                  L"Class(16), Type(8), ParamID(2) exception: "));
  EXPECT_GT(lines[0].size(), std::wstring(L"BCommandExtractor::TryGetParamPTime: from_iso_string failed with command: "
                                          L"Class(16), Type(8), ParamID(2) exception: ")
                                 .size());
}

kxhelper::ByteArrayTuple RecordBytes(uint8_t value)
{
  BCommand record(2, 9, nullptr);
  record.AddParamByte(1, value);
  return record.Serialize();
}

uint8_t ReadRecord(const ByteArrayTuple& bytes)
{
  return BCommand::FromByteArray(bytes).GetParamByte(1).second;
}

TEST(BCommandExtractorVector, ReadsListsOfRecords)
{
  BCommand command(1);
  const std::vector<uint8_t> values = {3, 4};
  command.AddParamVector(1, values, RecordBytes);
  command.AddParamEmpty(2);
  command.AddParamByteArray(3, Tuple({9, 0, 0, 0, 1}));
  const BCommandExtractor e(command);

  std::vector<uint8_t> read = {42};
  ASSERT_TRUE(e.TryGetParamVector(1, ReadRecord, read));
  EXPECT_EQ(read, values);

  std::vector<uint8_t> untouched = {42};
  EXPECT_FALSE(e.TryGetParamVector(2, ReadRecord, untouched));
  EXPECT_FALSE(e.TryGetParamVector(50, ReadRecord, untouched));
  EXPECT_EQ(untouched, std::vector<uint8_t>({42}));
  // Malformed lists reach the record reader, which logs them with its own context.
  EXPECT_THROW(e.TryGetParamVector(3, ReadRecord, untouched), kxstd::CException);
  EXPECT_EQ(untouched, std::vector<uint8_t>({42}));
}

TEST(TimeValueIso, SpecialValuesAndFailures)
{
  using boost::posix_time::ptime;
  EXPECT_TRUE(kxhelper::PTimeFromIsoString("+infinity").is_pos_infinity());
  EXPECT_TRUE(kxhelper::PTimeFromIsoString("-infinity").is_neg_infinity());
  for (const char* text : {"yesterday", "", "infinity", "2024-01-31 23:59:59", "T", "20241331T000000"})
  {
    SCOPED_TRACE(text);
    EXPECT_TRUE(kxhelper::PTimeFromIsoString(text).is_not_a_date_time());
  }
  EXPECT_EQ(kxhelper::PTimeFromIsoString("20240131T235959"),
            ptime(boost::gregorian::date(2024, 1, 31), boost::posix_time::time_duration(23, 59, 59)));
}

// What boost writes with to_iso_string reads back unchanged, special values included.
TEST(TimeValueIso, RoundTripsBoostsOwnIsoText)
{
  using boost::posix_time::ptime;
  const ptime values[] = {ptime(boost::posix_time::pos_infin), ptime(boost::posix_time::neg_infin),
                          ptime(boost::gregorian::date(1999, 12, 31), boost::posix_time::time_duration(0, 0, 1)),
                          ptime(boost::gregorian::date(2024, 2, 29), boost::posix_time::microseconds(123456))};
  for (const ptime& value : values)
  {
    SCOPED_TRACE(boost::posix_time::to_iso_string(value));
    EXPECT_EQ(kxhelper::PTimeFromIsoString(boost::posix_time::to_iso_string(value)), value);
  }
}

} // namespace BCommandExtractorTests
