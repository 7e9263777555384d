// The service-case record: reading, expiry and the change mask.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/SupportSession/InstantSupportData.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "Core/Helper/Tracking/TrackingInformation.h"
#include "TestSupport/LogCapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace InstantSupportDataTests
{

using boost::posix_time::ptime;
using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::InstantSupportData;

ptime Time(int year, int month, int day, int hours, int minutes, int seconds)
{
  return ptime(boost::gregorian::date(year, month, day), boost::posix_time::time_duration(hours, minutes, seconds));
}

BCommand FullCaseCommand()
{
  BCommand command(55);
  command.AddParamInt(200, 12345678);
  command.AddParamByteArray(230, Tuple({1, 2, 3}));
  command.AddParamInt(202, -202);
  command.AddParamString(203, L"t203");
  command.AddParamUInt(197, 4000000197u);
  command.AddParamString(207, L"t207");
  command.AddParamString(206, L"t206");
  command.AddParamInt(218, 218);
  command.AddParamInt(219, 219);
  command.AddParamInt(220, 220);
  command.AddParamString(224, L"2024-01-31T23:59:59");
  command.AddParamString(225, L"2099-12-31T00:00:00.250");
  command.AddParamString(226, L"2024-02-01T01:02:03");
  command.AddParamString(227, L"+infinity");
  command.AddParamUTF8(231, "2023-06-15T12:00:00");
  command.AddParamInt(228, 228);
  command.AddParamInt(229, 229);
  command.AddParamString(204, L"t204");
  command.AddParamString(205, L"t205");
  command.AddParamByte(223, 223);
  command.AddParamString(232, L"t232");
  command.AddParamInt(233, 233);
  command.AddParamInt(234, 234);
  command.AddParamString(235, L"t235");
  command.AddParamInt(236, 236);
  command.AddParamBool(198, true);
  command.AddParamInt(237, 237);
  return command;
}

TEST(InstantSupportRead, EveryFieldFromItsParameter)
{
  kxhelper::TrackingInformation tracking;
  tracking.StartNewTrace();
  BCommand command = FullCaseCommand();
  command.AddBCommandHeaderWithNewTracking(tracking);

  const InstantSupportData data = InstantSupportData::FromByteArray(command.Serialize());
  EXPECT_EQ(data.SessionCode.GetId(), 12345678u);
  EXPECT_EQ(ToBytes(data.EncryptedPassword), Bytes({1, 2, 3}));
  EXPECT_EQ(data.Number202, -202);
  EXPECT_EQ(data.Text203, L"t203");
  EXPECT_EQ(data.Number197, 4000000197u);
  EXPECT_EQ(data.Text207, L"t207");
  EXPECT_EQ(data.Text206, L"t206");
  EXPECT_EQ(data.Number218, 218);
  EXPECT_EQ(data.Number219, 219);
  EXPECT_EQ(data.Number220, 220);
  EXPECT_EQ(data.Time224, Time(2024, 1, 31, 23, 59, 59));
  EXPECT_EQ(data.ValidUntil, Time(2099, 12, 31, 0, 0, 0) + boost::posix_time::milliseconds(250));
  EXPECT_EQ(data.Time226, Time(2024, 2, 1, 1, 2, 3));
  EXPECT_TRUE(data.Time227.is_pos_infinity());
  EXPECT_EQ(data.Time231, Time(2023, 6, 15, 12, 0, 0));
  EXPECT_EQ(data.Number228, 228);
  EXPECT_EQ(data.Number229, 229);
  EXPECT_EQ(data.Text204, L"t204");
  EXPECT_EQ(data.Text205, L"t205");
  EXPECT_EQ(data.Byte223, 223);
  EXPECT_EQ(data.Text232, L"t232");
  EXPECT_EQ(data.Number233, 233);
  EXPECT_EQ(data.Number234, 234);
  EXPECT_EQ(data.Text235, L"t235");
  EXPECT_EQ(data.Number236, 236);
  EXPECT_EQ(data.TriState198, 1);
  EXPECT_EQ(data.Number237, 237);
  EXPECT_EQ(data.Tracking.GetTraceId(), tracking.GetTraceId());
  EXPECT_FALSE(data.IsExpired());
}

TEST(InstantSupportRead, MissingAndMalformedParametersGiveZeroValues)
{
  zeliotest::LogCapture capture;
  BCommand command(1);
  command.AddParamByteArray(202, Tuple({1, 2}));
  command.AddParamByteArray(203, Tuple({'a', 0})); // no NUL unit
  command.AddParamString(224, L"yesterday");
  command.AddParamUTF8(231, "2024-13-45T99:99:99");
  command.AddParamByteArray(198, Tuple({1, 1}));
  const InstantSupportData data = InstantSupportData::FromBCommand(command);
  EXPECT_FALSE(data.SessionCode.IsValid());
  EXPECT_EQ(data.EncryptedPassword.get<0>(), 0u);
  EXPECT_EQ(data.Number202, 0);
  EXPECT_EQ(data.Text203, L"");
  EXPECT_TRUE(data.Time224.is_not_a_date_time());
  EXPECT_TRUE(data.ValidUntil.is_not_a_date_time());
  EXPECT_TRUE(data.Time231.is_not_a_date_time());
  EXPECT_EQ(data.TriState198, 2);
  EXPECT_FALSE(data.Tracking.IsValid());
  EXPECT_FALSE(data.IsExpired());
}

TEST(InstantSupportRead, TimeTexts)
{
  const struct
  {
    const wchar_t* text;
    ptime expected;
  } cases[] = {
      {L"not-a-date-time", ptime(boost::posix_time::not_a_date_time)},
      {L"+infinity", ptime(boost::posix_time::pos_infin)},
      {L"-infinity", ptime(boost::posix_time::neg_infin)},
      {L"minimum-date-time", ptime(boost::posix_time::min_date_time)},
      {L"maximum-date-time", ptime(boost::posix_time::max_date_time)},
      {L"infinity", ptime(boost::posix_time::not_a_date_time)},
      {L"2024-1-5T1:2", Time(2024, 1, 5, 1, 2, 0)},
      {L"2024-01-31T23:59:59.123456789", Time(2024, 1, 31, 23, 59, 59) + boost::posix_time::microseconds(123456)},
      {L"2024-01-31T23:59:59Z", ptime(boost::posix_time::not_a_date_time)},
      {L"2024-01-31 23:59:59", ptime(boost::posix_time::not_a_date_time)},
      {L"20240131T235959", ptime(boost::posix_time::not_a_date_time)},
      {L"2024-02-30T00:00:00", ptime(boost::posix_time::not_a_date_time)},
      // Long digit runs never reach boost's converter, which overflows on them.
      {L"6621511-01-01T00:00:00", ptime(boost::posix_time::not_a_date_time)},
      {L"2024-01-01T99999999999:00:00", ptime(boost::posix_time::not_a_date_time)},
      {L"", ptime(boost::posix_time::not_a_date_time)},
  };
  for (const auto& c : cases)
  {
    BCommand command(1);
    command.AddParamString(226, c.text);
    const ptime read = InstantSupportData::FromBCommand(command).Time226;
    EXPECT_TRUE(read == c.expected || (read.is_not_a_date_time() && c.expected.is_not_a_date_time())) << c.text;
  }
  // What the writer of the extended form produces reads back.
  BCommand command(1);
  command.AddParamString(224, boost::posix_time::to_iso_extended_wstring(ptime(boost::posix_time::neg_infin)));
  EXPECT_TRUE(InstantSupportData::FromBCommand(command).Time224.is_neg_infinity());
}

TEST(InstantSupportRead, TriState)
{
  const struct
  {
    Bytes bytes;
    int32_t expected;
  } cases[] = {{{}, 2}, {{0}, 0}, {{1}, 1}, {{7}, 1}, {{0, 0}, 2}};
  for (const auto& c : cases)
  {
    BCommand command(1);
    if (!c.bytes.empty())
      command.AddParamByteArray(198, Tuple(c.bytes));
    EXPECT_EQ(InstantSupportData::FromBCommand(command).TriState198, c.expected) << c.bytes.size();
  }
}

TEST(InstantSupportRead, BytesThatAreNotOneCommandThrow)
{
  EXPECT_THROW(InstantSupportData::FromByteArray(Tuple({1, 1, 5})), kxstd::CException);
}

TEST(InstantSupportRead, ListOfCases)
{
  std::vector<kxhelper::ByteArrayTuple> elements;
  for (int id : {1, 2, 3})
  {
    BCommand command(1);
    command.AddParamInt(200, id);
    elements.push_back(command.Serialize());
  }
  BCommand outer(9);
  outer.AddParamVectorOfByteArray(200, elements);
  const auto cases = ByteArrayHelper::ByteArrayTupleToVector(outer.GetParam(200), &InstantSupportData::FromByteArray);
  ASSERT_EQ(cases.second.size(), 3u);
  EXPECT_EQ(cases.second[2].SessionCode.GetId(), 3u);
}

TEST(InstantSupportExpiry, ValidUntilOneHourAheadAndJustPassed)
{
  const ptime now = boost::posix_time::second_clock::universal_time();
  const auto withValidUntil = [](const ptime& time) {
    BCommand command(1);
    command.AddParamString(225, boost::posix_time::to_iso_extended_wstring(time));
    return InstantSupportData::FromBCommand(command);
  };
  const InstantSupportData ahead = withValidUntil(now + boost::posix_time::hours(1));
  EXPECT_EQ(ahead.ValidUntil, now + boost::posix_time::hours(1));
  EXPECT_FALSE(ahead.IsExpired());
  EXPECT_TRUE(withValidUntil(now - boost::posix_time::seconds(2)).IsExpired());

  InstantSupportData special;
  special.ValidUntil = ptime(boost::posix_time::neg_infin);
  EXPECT_TRUE(special.IsExpired());
  special.ValidUntil = ptime(boost::posix_time::pos_infin);
  EXPECT_FALSE(special.IsExpired());
}

TEST(InstantSupportChangeMask, OneBitPerField)
{
  const InstantSupportData base = InstantSupportData::FromBCommand(FullCaseCommand());
  EXPECT_EQ(base.GetChangeMask(base), 0u);

  const struct
  {
    int bit;
    std::function<void(InstantSupportData&)> change;
  } cases[] = {
      {0, [](InstantSupportData& d) { d.Number197 += 1; }},
      {10,
       [](InstantSupportData& d) {
         d.EncryptedPassword = Tuple({1, 2, 4});
       }},
      {10,
       [](InstantSupportData& d) {
         d.EncryptedPassword = Tuple({1, 2});
       }},
      {11, [](InstantSupportData& d) { d.Number202 += 1; }},
      {12, [](InstantSupportData& d) { d.Text203 = L"t20x"; }},
      {13, [](InstantSupportData& d) { d.Text207 += L"x"; }},
      {14, [](InstantSupportData& d) { d.Text206.clear(); }},
      {15, [](InstantSupportData& d) { d.Number218 += 1; }},
      {16, [](InstantSupportData& d) { d.Number219 += 1; }},
      {17, [](InstantSupportData& d) { d.Number220 += 1; }},
      {18, [](InstantSupportData& d) { d.Time224 += boost::posix_time::seconds(1); }},
      {19, [](InstantSupportData& d) { d.ValidUntil = ptime(boost::posix_time::not_a_date_time); }},
      {20, [](InstantSupportData& d) { d.Time226 += boost::posix_time::microseconds(1); }},
      {21, [](InstantSupportData& d) { d.Time227 = ptime(boost::posix_time::neg_infin); }},
      {22, [](InstantSupportData& d) { d.Time231 += boost::posix_time::hours(1); }},
      {23, [](InstantSupportData& d) { d.Number228 += 1; }},
      {24, [](InstantSupportData& d) { d.Number229 += 1; }},
      {25, [](InstantSupportData& d) { d.Text204 = L"x"; }},
      {26, [](InstantSupportData& d) { d.Text205 = L"x"; }},
      {27, [](InstantSupportData& d) { d.Byte223 += 1; }},
      {28, [](InstantSupportData& d) { d.Text232 = L"x"; }},
      {29, [](InstantSupportData& d) { d.Number233 += 1; }},
      {30, [](InstantSupportData& d) { d.Number234 += 1; }},
      {31, [](InstantSupportData& d) { d.Text235 = L"x"; }},
      {32, [](InstantSupportData& d) { d.Number236 += 1; }},
      {34, [](InstantSupportData& d) { d.Number237 += 1; }},
  };
  for (const auto& c : cases)
  {
    InstantSupportData changed = base;
    c.change(changed);
    EXPECT_EQ(base.GetChangeMask(changed), uint64_t(1) << c.bit) << c.bit;
    EXPECT_EQ(changed.GetChangeMask(base), uint64_t(1) << c.bit) << c.bit;
    EXPECT_TRUE(base != changed) << c.bit;
  }
}

TEST(InstantSupportChangeMask, Text203AndNumber237)
{
  InstantSupportData a;
  InstantSupportData b;
  b.Text203 = L"new";
  b.Number237 = 1;
  EXPECT_EQ(a.GetChangeMask(b), (uint64_t(1) << 12) | (uint64_t(1) << 34));
}

TEST(InstantSupportChangeMask, SessionCodeAndTriStateAreNotInTheMask)
{
  InstantSupportData a;
  InstantSupportData b;
  b.SessionCode = kxhelper::SupportSessionIdentifier(5);
  EXPECT_EQ(a.GetChangeMask(b), 0u);
  EXPECT_TRUE(a != b);

  InstantSupportData c;
  c.TriState198 = 1;
  c.Tracking.StartNewTrace();
  EXPECT_EQ(a.GetChangeMask(c), 0u);
  EXPECT_FALSE(a != c);
}

} // namespace InstantSupportDataTests
