// The tracking header of parameter 238: its byte layout, reading it back from any bytes, and
// the binary command's members that add and read it.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "Core/Helper/Tracking/BCommandHeader.h"
#include "Core/Helper/Tracking/TrackingInformation.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/uuid/uuid.hpp>

#include <string>

namespace BCommandHeaderTests
{

using boost::uuids::uuid;
using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::BCommandHeader;
using kxhelper::TrackingInformation;

uuid Id(unsigned char first)
{
  uuid id;
  for (int i = 0; i < 16; ++i)
    id.data[i] = static_cast<unsigned char>(first + i);
  return id;
}

const uuid A = Id(0xA0);
const uuid P = Id(0x50);
const uuid R = Id(0x10);

Bytes GuidParam(unsigned char paramId, const uuid& id)
{
  Bytes bytes{paramId, 16, 0, 0, 0};
  bytes.insert(bytes.end(), id.data, id.data + 16);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes ClassParam{0xFE, 1, 0, 0, 0, 16};

TEST(BCommandHeaderLayout, FullHeaderWithoutParentAndInvalid)
{
  const Bytes full = ToBytes(BCommandHeader(TrackingInformation(A, P, R)).ToByteArray());
  EXPECT_EQ(full.size(), 71u);
  EXPECT_EQ(full, Concat({{8, 4}, GuidParam(1, A), GuidParam(2, P), GuidParam(3, R), ClassParam}));

  const Bytes noParent = ToBytes(BCommandHeader(TrackingInformation(A, std::nullopt, R)).ToByteArray());
  EXPECT_EQ(noParent.size(), 50u);
  EXPECT_EQ(noParent, Concat({{8, 3}, GuidParam(1, A), GuidParam(3, R), ClassParam}));

  // An invalid record writes no ids, not even a parent it may hold.
  const Bytes invalid{0x08, 0x01, 0xFE, 0x01, 0x00, 0x00, 0x00, 0x10};
  EXPECT_EQ(ToBytes(BCommandHeader().ToByteArray()), invalid);
  EXPECT_EQ(ToBytes(BCommandHeader(TrackingInformation(uuid{}, P, uuid{})).ToByteArray()), invalid);
}

TEST(BCommandHeaderLayout, ReadsBackWhatItWrites)
{
  for (const TrackingInformation& info : {TrackingInformation(A, P, R), TrackingInformation(A, std::nullopt, R),
                                          TrackingInformation(A, std::nullopt, uuid{}),
                                          TrackingInformation(uuid{}, std::nullopt, R), TrackingInformation()})
  {
    const BCommandHeader header = BCommandHeader::FromByteArray(BCommandHeader(info).ToByteArray());
    EXPECT_EQ(header.GetTrackingInformation(), info);
  }
}

TEST(BCommandHeaderReading, BytesThatAreNoHeaderGiveAnEmptyRecord)
{
  const Bytes full = ToBytes(BCommandHeader(TrackingInformation(A, P, R)).ToByteArray());
  const struct
  {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"one extra byte", Concat({full, {0}})},
      {"cut short", Bytes(full.begin(), full.end() - 1)},
      {"type 9", Concat({{9}, Bytes(full.begin() + 1, full.end())})},
      {"class 17", Concat({Bytes(full.begin(), full.end() - 1), {17}})},
      {"no class", Concat({{8, 3}, GuidParam(1, A), GuidParam(2, P), GuidParam(3, R)})},
      {"class of two bytes", Concat({{8, 2}, GuidParam(1, A), {0xFE, 2, 0, 0, 0, 16, 0}})},
      {"repeated id", Concat({{8, 3}, GuidParam(1, A), GuidParam(1, A), ClassParam})},
      {"count too high", Concat({{8, 5}, GuidParam(1, A), GuidParam(2, P), GuidParam(3, R), ClassParam})},
      {"length past the end", {8, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 16}},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(BCommandHeader::FromByteArray(Tuple(c.bytes)).GetTrackingInformation(), TrackingInformation()) << c.name;
    BCommand command(1);
    command.AddParamByteArray(238, Tuple(c.bytes));
    EXPECT_EQ(command.GetTrackingInformation(), TrackingInformation()) << c.name;
  }
  // A length without a buffer is never read through.
  EXPECT_EQ(BCommandHeader::FromByteArray(kxhelper::ByteArrayTuple(71, {})).GetTrackingInformation(),
            TrackingInformation());
}

TEST(BCommandHeaderReading, IdsOfTheWrongLength)
{
  const Bytes shortParent{2, 15, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Bytes shortOwn{1, 17, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_EQ(
      BCommandHeader::FromByteArray(Tuple(Concat({{8, 4}, GuidParam(1, A), shortParent, GuidParam(3, R), ClassParam})))
          .GetTrackingInformation(),
      TrackingInformation(A, std::nullopt, R));
  EXPECT_EQ(
      BCommandHeader::FromByteArray(Tuple(Concat({{8, 4}, shortOwn, GuidParam(2, P), GuidParam(3, R), ClassParam})))
          .GetTrackingInformation(),
      TrackingInformation(uuid{}, P, R));
  // Other parameters of a header are ignored.
  BCommand nested(8);
  nested.SetCommandClass(16);
  nested.AddParamGuid(1, A);
  nested.AddParamGuid(3, R);
  nested.AddParamUInt(7, 99);
  EXPECT_EQ(BCommandHeader::FromBCommand(nested).GetTrackingInformation(), TrackingInformation(A, std::nullopt, R));
}

TEST(BCommandHeaderTracking, AddsAChildOfTheCallersContext)
{
  zeliotest::LogCapture capture;
  BCommand command(12);
  command.AddBCommandHeaderWithNewTracking(TrackingInformation(A, std::nullopt, R));
  ASSERT_TRUE(command.HasParam(238));
  EXPECT_EQ(command.GetParam(238).get<0>(), 71u);

  const BCommand nested = BCommand::FromByteArray(command.GetParam(238));
  EXPECT_EQ(nested.GetCommandType(), 8);
  EXPECT_EQ(nested.GetCommandClass(), 16);
  const uuid own = nested.GetParamGuid(1).second;
  EXPECT_FALSE(own.is_nil());
  EXPECT_NE(own, A);
  EXPECT_EQ(nested.GetParamGuid(2), std::make_pair(uint64_t(16), A));
  EXPECT_EQ(nested.GetParamGuid(3), std::make_pair(uint64_t(16), R));

  EXPECT_EQ(command.GetTrackingInformation(), TrackingInformation(own, A, R));
  EXPECT_TRUE(capture.Texts().empty());

  // The header crosses a process boundary with the command.
  BCommand received;
  received.DeserializeFromByteArray(command.Serialize());
  EXPECT_EQ(received.GetTrackingInformation(), TrackingInformation(own, A, R));
}

TEST(BCommandHeaderTracking, InvalidContextAddsNothingAndLogsNothing)
{
  zeliotest::LogCapture capture;
  BCommand command(12);
  command.AddBCommandHeaderWithNewTracking(TrackingInformation());
  command.AddBCommandHeaderWithNewTracking(TrackingInformation(uuid{}, P, uuid{}));
  EXPECT_FALSE(command.HasParam(238));
  EXPECT_EQ(command.GetParamCount(), 0u);
  EXPECT_EQ(command.GetTrackingInformation(), TrackingInformation());
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(BCommandHeaderTracking, SecondHeaderIsRefusedAndLogged)
{
  zeliotest::LogCapture capture;
  BCommand command(12);
  command.SetCommandClass(4);
  command.AddBCommandHeaderWithNewTracking(TrackingInformation(A, std::nullopt, R));
  const Bytes first = ToBytes(command.GetParam(238));
  command.AddBCommandHeaderWithNewTracking(TrackingInformation(P, std::nullopt, R));
  EXPECT_EQ(ToBytes(command.GetParam(238)), first);
  EXPECT_THAT(
      capture.Texts(),
      testing::ElementsAre(L"BCommand::AddBCommandHeaderWithNewTracking(): Command already has header [CC=4 CT=12]"));

  // Any parameter 238 counts as a header, even an empty one; an invalid context is refused the same way.
  capture.Clear();
  BCommand other(3);
  other.AddParamEmpty(238);
  other.AddBCommandHeaderWithNewTracking(TrackingInformation(A, std::nullopt, R));
  other.AddBCommandHeaderWithNewTracking(TrackingInformation());
  EXPECT_EQ(other.GetParam(238).get<0>(), 0u);
  EXPECT_EQ(other.GetTrackingInformation(), TrackingInformation());
  EXPECT_THAT(
      capture.Texts(),
      testing::ElementsAre(L"BCommand::AddBCommandHeaderWithNewTracking(): Command already has header [CC=0 CT=3]",
                           L"BCommand::AddBCommandHeaderWithNewTracking(): Command already has header [CC=0 CT=3]"));
}

TEST(BCommandHeaderTracking, BorrowedHeaderBytesAreNotRead)
{
  const kxhelper::ByteArrayTuple header = BCommandHeader(TrackingInformation(A, P, R)).ToByteArray();
  BCommand command(1);
  command.AddParamNoCopy(238, header.get<1>().get(), header.get<0>());
  EXPECT_EQ(command.GetTrackingInformation(), TrackingInformation());
  // Serialized, the lent bytes are a header like any other.
  BCommand received;
  received.DeserializeFromByteArray(command.Serialize());
  EXPECT_EQ(received.GetTrackingInformation(), TrackingInformation(A, P, R));
}

} // namespace BCommandHeaderTests
