// Participant identifiers in print, roles, description records and the locked participant.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Helper/Participant/CParticipant.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Helper/Participant/ParticipantDescription.h"
#include "Core/Helper/Participant/ParticipantType.h"
#include "Core/Helper/StreamData/StreamCompression.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace ParticipantDescriptionTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::CParticipant;
using kxhelper::ParticipantDescription;
using kxhelper::ParticipantIdentifier;

std::wstring Print(const ParticipantIdentifier& id)
{
  std::wostringstream stream;
  stream << id;
  return stream.str();
}

TEST(ParticipantIdentifier, PrintsHighUnsignedAndLowSigned)
{
  EXPECT_EQ(Print(ParticipantIdentifier(123456789u, -1)), L"[123456789,-1]");
  EXPECT_EQ(Print(ParticipantIdentifier(7u, -1)), L"[7,-1]");
  EXPECT_EQ(Print(ParticipantIdentifier(0xFFFFFFFFu, 0x7FFFFFFF)), L"[4294967295,2147483647]");
  EXPECT_EQ(Print(ParticipantIdentifier::Invalid), L"[0,0]");
}

TEST(ParticipantIdentifier, InvalidIsTheProcessWideZero)
{
  static_assert(ParticipantIdentifier::Invalid.GetValue() == 0, "constant");
  EXPECT_FALSE(ParticipantIdentifier::Invalid.IsValid());
  EXPECT_EQ(ParticipantIdentifier::FromByteArray(Tuple(Bytes(7, 1))), ParticipantIdentifier::Invalid);
}

TEST(ParticipantRole, Names)
{
  using kxhelper::RoleFlagsToString;
  EXPECT_EQ(RoleFlagsToString(5, true), L"Role_Presenter, Role_Organizer");
  EXPECT_EQ(RoleFlagsToString(5, false), L"Presenter, Organizer");
  EXPECT_EQ(RoleFlagsToString(0, false), L"Unknown");
  EXPECT_EQ(RoleFlagsToString(0, true), L"Role_Unknown");
  EXPECT_EQ(RoleFlagsToString(64, true), L"Role_Unknown");
  EXPECT_EQ(RoleFlagsToString(63 | 64 | int32_t(0x80000000), false),
            L"Presenter, Spectator, Organizer, Conferencee, SipClient, Recorder");
  EXPECT_EQ(RoleFlagsToString(kxhelper::Role_Recorder | kxhelper::Role_Spectator, true),
            L"Role_Spectator, Role_Recorder");
}

TEST(ParticipantRole, IndexOfTheLowestRoleBit)
{
  using kxhelper::GetRoleIndex;
  EXPECT_EQ(GetRoleIndex(12), 3);
  EXPECT_EQ(GetRoleIndex(0), 0);
  EXPECT_EQ(GetRoleIndex(64), 0);
  const int32_t bits[] = {1, 2, 4, 8, 16, 32};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(GetRoleIndex(bits[i] | 64), i + 1) << bits[i];
}

TEST(ParticipantRole, FlagOperators)
{
  using namespace kxhelper;
  ParticipantType type = Role_Presenter | Role_Organizer;
  EXPECT_EQ(type, 5);
  type &= ~Role_Presenter;
  EXPECT_EQ(type, Role_Organizer);
  type |= Role_Recorder;
  EXPECT_EQ(type & Role_Recorder, Role_Recorder);
  EXPECT_EQ(type, 36);
}

TEST(ParticipantDescription, AbsentParametersReadAsDefaults)
{
  const ParticipantDescription description;
  EXPECT_EQ(description.GetCommand().GetCommandType(), 4);
  EXPECT_EQ(description.GetIdentifier(), ParticipantIdentifier::Invalid);
  EXPECT_EQ(description.GetRoleFlags(), 0);
  EXPECT_EQ(description.GetDisplayName(), L"");
  EXPECT_FALSE(description.GetFlag());
  EXPECT_EQ(description.GetThreeValuedSetting(), 0);
  EXPECT_TRUE(description.GetMasks().empty());
  EXPECT_EQ(description.GetAccessValue(), 0);
  EXPECT_FALSE(description.GetOptionalNumber());
  EXPECT_EQ(description.GetNarrowText(), "");
  EXPECT_EQ(description.GetSupportedStreamCompressions(), 0u);
}

TEST(ParticipantDescription, ByteFormsOfTheWriters)
{
  ParticipantDescription d;
  d.SetIdentifier(ParticipantIdentifier(0x01020304u, 0x05060708));
  d.SetRoleFlags(-2);
  d.SetDisplayName(L"Ab");
  d.SetFlag(true);
  d.SetThreeValuedSetting(1);
  d.SetMasks({0x0102030405060708ull, 1});
  d.SetAccessValue(0x40);
  d.SetOptionalNumber(7);
  d.SetNarrowText("u\xC3\xA9");
  d.SetSupportedStreamCompressions(0x1DFE);
  const BCommand& c = d.GetCommand();
  EXPECT_EQ(ToBytes(c.GetParam(1)), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(ToBytes(c.GetParam(100)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ToBytes(c.GetParam(101)), (Bytes{'A', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(102)), (Bytes{1}));
  EXPECT_EQ(ToBytes(c.GetParam(104)), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(105)), (Bytes{8, 7, 6, 5, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(106)), (Bytes{0x40, 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(107)), (Bytes{7, 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(108)), (Bytes{'u', 0xC3, 0xA9}));
  EXPECT_EQ(ToBytes(c.GetParam(121)), (Bytes{0xFE, 0x1D, 0, 0, 0, 0, 0, 0}));

  // And they read back, also after a trip through the wire form.
  const ParticipantDescription back({}, BCommand::FromByteArray(c.Serialize()));
  EXPECT_EQ(back.GetIdentifier(), ParticipantIdentifier(0x01020304u, 0x05060708));
  EXPECT_EQ(back.GetRoleFlags(), -2);
  EXPECT_EQ(back.GetDisplayName(), L"Ab");
  EXPECT_TRUE(back.GetFlag());
  EXPECT_EQ(back.GetThreeValuedSetting(), 1);
  EXPECT_EQ(back.GetMasks(), (std::vector<uint64_t>{0x0102030405060708ull, 1}));
  EXPECT_EQ(back.GetAccessValue(), 0x40);
  EXPECT_EQ(back.GetOptionalNumber(), 7);
  EXPECT_EQ(back.GetNarrowText(), "u\xC3\xA9");
  EXPECT_EQ(back.GetSupportedStreamCompressions(), 0x1DFEu);

  d.SetOptionalNumber(std::nullopt);
  EXPECT_FALSE(d.GetCommand().HasParam(107));
}

TEST(ParticipantDescription, MalformedParametersReadAsDefaults)
{
  BCommand command(4);
  const Bytes three{1, 2, 3};
  for (uint8_t id : {1, 100, 102, 104, 106, 107, 121})
    command.AddParamByteArray(id, Tuple(three));
  // A name of one byte, masks of 11 bytes (the last 3 ignored).
  command.AddParamByteArray(101, Tuple(Bytes{'A'}));
  command.AddParamByteArray(105, Tuple(Bytes{9, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  const ParticipantDescription d({}, command);
  EXPECT_EQ(d.GetIdentifier(), ParticipantIdentifier::Invalid);
  EXPECT_EQ(d.GetRoleFlags(), 0);
  EXPECT_EQ(d.GetDisplayName(), L"");
  EXPECT_FALSE(d.GetFlag());
  EXPECT_EQ(d.GetThreeValuedSetting(), 0);
  EXPECT_EQ(d.GetMasks(), (std::vector<uint64_t>{9}));
  EXPECT_EQ(d.GetAccessValue(), 0);
  EXPECT_FALSE(d.GetOptionalNumber());
  EXPECT_EQ(d.GetSupportedStreamCompressions(), 0u);
}

TEST(ParticipantDescription, ThreeValuedSettingIsClamped)
{
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}, {INT32_MIN, 2}};
  for (const auto& [stored, read] : cases)
  {
    ParticipantDescription d;
    d.SetThreeValuedSetting(stored);
    EXPECT_EQ(d.GetThreeValuedSetting(), read) << stored;
  }
}

TEST(ParticipantDescription, MaskListPacking)
{
  EXPECT_EQ(ParticipantDescription::PackMasks({}).get<0>(), 0u);
  EXPECT_TRUE(ParticipantDescription::UnpackMasks(kxhelper::ByteArrayTuple()).empty());
  EXPECT_TRUE(ParticipantDescription::UnpackMasks(Tuple(Bytes(7, 0xFF))).empty());
  EXPECT_EQ(ParticipantDescription::UnpackMasks(Tuple(Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 5})),
            (std::vector<uint64_t>{0x8000000000000000ull}));
  // An empty list is stored as an empty parameter and reads back empty.
  ParticipantDescription d;
  d.SetMasks({});
  EXPECT_TRUE(d.GetCommand().HasParam(105));
  EXPECT_TRUE(d.GetMasks().empty());
}

TEST(ParticipantDescription, ParticipantFromIdentifier)
{
  const CParticipant p(ParticipantIdentifier(3u, 4));
  const BCommand c = p.GetDescription();
  EXPECT_EQ(c.GetCommandType(), 4);
  EXPECT_EQ(c.GetParamCount(), 3u);
  EXPECT_EQ(ToBytes(c.GetParam(100)), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(ToBytes(c.GetParam(106)), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(p.GetIdentifier(), ParticipantIdentifier(3u, 4));
  EXPECT_TRUE(p.IsValid());
  // Validity compares with the invalid identifier only; the halves are not looked at.
  EXPECT_TRUE(CParticipant(ParticipantIdentifier(0u, 4)).IsValid());
  EXPECT_FALSE(CParticipant(ParticipantIdentifier::Invalid).IsValid());
}

TEST(ParticipantDescription, ParticipantFromAllValues)
{
  const CParticipant p(ParticipantIdentifier(1u, -1), kxhelper::Role_Presenter | kxhelper::Role_Organizer, L"Ann",
                       std::nullopt, true, 2, {0, 0xF0, 3}, 0x7B9, "pic");
  const BCommand c = p.GetDescription();
  EXPECT_FALSE(c.HasParam(107));
  EXPECT_EQ(ToBytes(c.GetParam(121)), ToBytes(ByteArrayHelper::FromINT64(kxhelper::GetSupportedStreamCompressions())));
  EXPECT_TRUE(p.IsPresenter());
  EXPECT_TRUE(p.IsOrganizer());
  EXPECT_TRUE(p.HasRole(kxhelper::Role_Spectator | kxhelper::Role_Organizer));
  EXPECT_FALSE(p.HasRole(kxhelper::Role_Spectator));
  EXPECT_EQ(p.GetDisplayName(), L"Ann");
  EXPECT_TRUE(p.GetFlag());
  EXPECT_EQ(p.GetThreeValuedSetting(), 2);
  EXPECT_EQ(p.GetNarrowText(), "pic");
  EXPECT_FALSE(p.GetOptionalNumber());

  // Index 0 never yields a mask; past the end reads 0.
  EXPECT_EQ(p.GetMask(0), 0u);
  EXPECT_EQ(p.GetMask(1), 0xF0u);
  EXPECT_EQ(p.GetMask(2), 3u);
  EXPECT_EQ(p.GetMask(3), 0u);
  EXPECT_TRUE(p.HasMaskBits(1, 0x30));
  EXPECT_FALSE(p.HasMaskBits(1, 0x31));
  EXPECT_TRUE(p.HasMaskBits(3, 0));

  // The access value compares as meeting versions, the requested value being the own flags.
  EXPECT_TRUE(p.IsAccessValueCompatible(0x7B9));
  EXPECT_FALSE(p.IsAccessValueCompatible(0x040));
  CParticipant q(p);
  q.SetRoleFlags(0);
  EXPECT_FALSE(q.IsPresenter());
  EXPECT_TRUE(p.IsPresenter());
}

TEST(ParticipantDescription, AccessValueBit40CountsOnlyWhenRequested)
{
  CParticipant p(ParticipantIdentifier(1u, 1), 0, L"", std::nullopt, false, 0, {}, 0x7F9, "");
  EXPECT_TRUE(p.IsAccessValueCompatible(0x7B9));
  EXPECT_FALSE(p.IsAccessValueCompatible(0x7F8));
  CParticipant any(ParticipantIdentifier(1u, 1), 0, L"", std::nullopt, false, 0, {}, 0x004, "");
  EXPECT_TRUE(any.IsAccessValueCompatible(0x100));
}

TEST(ParticipantDescription, ParticipantFromCommand)
{
  // Another command type: only the role Spectator, no identifier.
  BCommand other(5);
  other.AddParamByteArray(1, ParticipantIdentifier(9u, 9).ToByteArray());
  const CParticipant fromOther(other);
  EXPECT_EQ(fromOther.GetRoleFlags(), 2);
  EXPECT_EQ(fromOther.GetIdentifier(), ParticipantIdentifier::Invalid);
  EXPECT_FALSE(fromOther.IsValid());
  EXPECT_EQ(fromOther.GetDescription().GetCommandType(), 4);
  EXPECT_EQ(fromOther.GetDescription().GetParamCount(), 1u);

  // A description command is taken as it is, without the Spectator default.
  BCommand description(4);
  description.AddParamByteArray(1, ParticipantIdentifier(9u, 9).ToByteArray());
  const CParticipant fromDescription(description);
  EXPECT_EQ(fromDescription.GetRoleFlags(), 0);
  EXPECT_EQ(fromDescription.GetDescription(), description);
}

TEST(ParticipantDescription, UpdateTakesOnlyTheUpdatableParameters)
{
  CParticipant p(ParticipantIdentifier(1u, 1), kxhelper::Role_Presenter, L"Old", 3, false, 0, {5, 6}, 1, "old");
  const BCommand before = p.GetDescription();

  ParticipantDescription incoming;
  incoming.SetIdentifier(ParticipantIdentifier(2u, 2));
  incoming.SetRoleFlags(kxhelper::Role_Organizer);
  incoming.SetDisplayName(L"New");
  incoming.SetNarrowText("");
  incoming.SetFlag(true);
  incoming.SetMasks({7});
  incoming.SetSupportedStreamCompressions(1);
  incoming.GetCommand().AddParamByte(109, 0x11);
  incoming.GetCommand().AddParamByte(119, 0x19);
  incoming.GetCommand().AddParamByte(120, 0x20);
  p.Update(incoming);

  EXPECT_EQ(p.GetIdentifier(), ParticipantIdentifier(1u, 1));
  EXPECT_EQ(p.GetRoleFlags(), kxhelper::Role_Presenter);
  EXPECT_EQ(p.GetDisplayName(), L"New");
  EXPECT_EQ(p.GetNarrowText(), "");    // an empty parameter is taken as it is
  EXPECT_EQ(p.GetOptionalNumber(), 3); // absent from the update: kept
  EXPECT_FALSE(p.GetFlag());
  EXPECT_EQ(p.GetMask(1), 6u);
  const BCommand after = p.GetDescription();
  EXPECT_EQ(ToBytes(after.GetParam(121)), ToBytes(before.GetParam(121)));
  EXPECT_EQ(ToBytes(after.GetParam(109)), (Bytes{0x11}));
  EXPECT_EQ(ToBytes(after.GetParam(119)), (Bytes{0x19}));
  EXPECT_FALSE(after.HasParam(120));
}

TEST(ParticipantDescription, SettersAndAssignment)
{
  CParticipant a(ParticipantIdentifier(1u, 1));
  a.SetDisplayName(L"Zoë");
  a.SetFlag(true);
  a.SetThreeValuedSetting(9);
  a.SetOptionalNumber(-4);
  a.SetNarrowText("x");
  EXPECT_EQ(a.GetDisplayName(), L"Zoë");
  EXPECT_TRUE(a.GetFlag());
  EXPECT_EQ(a.GetThreeValuedSetting(), 2);
  EXPECT_EQ(a.GetOptionalNumber(), -4);
  EXPECT_EQ(a.GetNarrowText(), "x");

  CParticipant b(ParticipantIdentifier(2u, 2));
  b = a;
  EXPECT_EQ(b.GetDescription(), a.GetDescription());
  b = b;
  EXPECT_EQ(b.GetIdentifier(), ParticipantIdentifier(1u, 1));
  a.SetDisplayName(L"Other");
  EXPECT_EQ(b.GetDisplayName(), L"Zoë");
}

TEST(ParticipantDescription, CrossAssignmentFromTwoThreadsDoesNotDeadlock)
{
  CParticipant a(ParticipantIdentifier(1u, 1));
  CParticipant b(ParticipantIdentifier(2u, 2));
  std::thread first([&] {
    for (int i = 0; i < 2000; ++i)
      a = b;
  });
  std::thread second([&] {
    for (int i = 0; i < 2000; ++i)
    {
      b = a;
      b.SetRoleFlags(i);
    }
  });
  first.join();
  second.join();
  EXPECT_EQ(a.GetIdentifier(), b.GetIdentifier());
}

TEST(ParticipantDescription, DataStreamDefault)
{
  const kxhelper::DataStream stream;
  EXPECT_EQ(stream.source, ParticipantIdentifier::Invalid);
  EXPECT_EQ(stream.streamId, 0u);
  EXPECT_EQ(stream.streamType, 0u);
  EXPECT_EQ(stream.priority, 128);
  EXPECT_FALSE(stream.flag102 || stream.flag103 || stream.isPrivate || stream.deferrable || stream.flag240 ||
               stream.bucket || stream.flag112);
  EXPECT_EQ(stream.compression + stream.answeredRequest + stream.knownStreamIndex + stream.originValue, 0u);
  EXPECT_EQ(stream.features, 0u);
}

} // namespace ParticipantDescriptionTests
