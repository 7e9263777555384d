// Sparse permission alterations: byte form, and applying and computing them on permission sets.
#include "Core/Helper/Participant/CSparseArray.h"
#include "Core/Helper/Participant/ParticipantPermissionSet.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gmock/gmock.h>

namespace PermissionAlterationTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::ParticipantPermission;
using kxhelper::ParticipantPermissionSet;
using kxhelper::PermissionAlterations;
using kxhelper::PermissionAlterationValue;

ParticipantPermission P(uint32_t p)
{
  return static_cast<ParticipantPermission>(p);
}

PermissionAlterations Alterations(std::initializer_list<std::pair<uint32_t, int>> values)
{
  PermissionAlterations::Map map;
  for (const auto& [p, v] : values)
    map[P(p)] = static_cast<PermissionAlterationValue>(v);
  return PermissionAlterations(map);
}

ParticipantPermissionSet Set(std::initializer_list<std::pair<uint32_t, int>> values)
{
  ParticipantPermissionSet set;
  for (const auto& [p, v] : values)
    set.Set(P(p), static_cast<uint8_t>(v));
  return set;
}

struct ByteFormCase
{
  PermissionAlterations alterations;
  Bytes bytes;
};

void PrintTo(const ByteFormCase& c, std::ostream* os)
{
  *os << c.bytes.size() << "_bytes";
  for (unsigned char b : c.bytes)
    *os << "_" << int(b);
}

class PermissionAlterationByteForm : public testing::TestWithParam<ByteFormCase>
{
};

TEST_P(PermissionAlterationByteForm, SerializesAndReadsBack)
{
  EXPECT_EQ(ToBytes(GetParam().alterations.Serialize()), GetParam().bytes);
  EXPECT_EQ(PermissionAlterations(Tuple(GetParam().bytes)), GetParam().alterations);
}

INSTANTIATE_TEST_SUITE_P(Cases, PermissionAlterationByteForm,
                         testing::Values(ByteFormCase{Alterations({{0, 1}, {5, 3}}), Bytes{0x40, 0x30}},
                                         ByteFormCase{Alterations({{0, 2}, {11, 1}}), Bytes{0x80, 0x00, 0x01}},
                                         ByteFormCase{Alterations({}), Bytes{}},
                                         ByteFormCase{Alterations({{0, 3}, {1, 2}, {2, 1}, {3, 3}}), Bytes{0xE7}},
                                         ByteFormCase{Alterations({{13, 2}}), Bytes{0, 0, 0, 0x20}}));

TEST(PermissionAlteration, ReadingSkipsZeroPairsAndKeepsTrailingZeroBytesOut)
{
  const PermissionAlterations read(Tuple(Bytes{0x00, 0x04, 0x00, 0x00}));
  EXPECT_EQ(read.Size(), 1u);
  EXPECT_EQ(read.Get(P(6)), kxhelper::PermissionAlteration_Value1);
  EXPECT_FALSE(read.Get(P(0)));
  // Serializing gives only as many bytes as the highest permission needs.
  EXPECT_EQ(ToBytes(read.Serialize()), (Bytes{0x00, 0x04}));
  EXPECT_TRUE(PermissionAlterations(kxhelper::ByteArrayTuple()).IsEmpty());
  EXPECT_TRUE(PermissionAlterations(kxhelper::ByteArrayTuple(5, boost::shared_array<unsigned char>())).IsEmpty());
}

TEST(PermissionAlteration, SetKeepsTwoBitsAndZeroRemoves)
{
  PermissionAlterations a;
  a.Set(P(1), kxhelper::PermissionAlteration_Value2);
  a.Set(P(1), kxhelper::PermissionAlteration_Remove);
  EXPECT_EQ(a.Get(P(1)), kxhelper::PermissionAlteration_Remove);
  a.Set(P(2), static_cast<PermissionAlterationValue>(5)); // only the two low bits count
  EXPECT_EQ(a.Get(P(2)), kxhelper::PermissionAlteration_Value1);
  EXPECT_EQ(ToBytes(a.Serialize()), (Bytes{0x34}));
  a.Set(P(1), kxhelper::PermissionAlteration_None);
  EXPECT_FALSE(a.Get(P(1)));
  EXPECT_EQ(a.Size(), 1u);
  EXPECT_EQ(PermissionAlterations(PermissionAlterations::Map{{P(3), kxhelper::PermissionAlteration_None}}).Size(), 0u);
}

TEST(PermissionAlteration, Apply)
{
  // Removing an absent permission changes nothing.
  EXPECT_EQ(kxhelper::ApplyPermissionAlterations(Set({{1, 1}}), Alterations({{2, 3}})), Set({{1, 1}}));
  EXPECT_EQ(kxhelper::ApplyPermissionAlterations(Set({{1, 1}, {2, 2}}), Alterations({{1, 2}, {2, 3}, {9, 1}})),
            Set({{1, 2}, {9, 1}}));
  ParticipantPermissionSet inPlace = Set({{4, 2}});
  kxhelper::ApplyPermissionAlterations(&inPlace, Alterations({{4, 3}, {0, 1}}));
  EXPECT_EQ(inPlace, Set({{0, 1}}));
  EXPECT_FALSE(inPlace.IsEmpty());
  EXPECT_EQ(inPlace.Get(P(0)), 1);
  EXPECT_FALSE(inPlace.Get(P(4)));
}

TEST(PermissionAlteration, ComputeGivesWhatTurnsOldIntoNew)
{
  const auto alterations = kxhelper::ComputePermissionAlterations(Set({{1, 1}}), Set({{1, 1}, {4, 2}}));
  EXPECT_EQ(alterations, Alterations({{1, 1}, {4, 3}}));

  const ParticipantPermissionSet sets[] = {Set({}), Set({{0, 1}}), Set({{0, 2}, {13, 1}}),
                                           Set({{5, 1}, {6, 2}, {7, 1}})};
  for (const auto& newSet : sets)
    for (const auto& oldSet : sets)
    {
      const auto computed = kxhelper::ComputePermissionAlterations(newSet, oldSet);
      EXPECT_EQ(kxhelper::ApplyPermissionAlterations(oldSet, computed), newSet);
      // And the alterations survive their byte form.
      EXPECT_EQ(PermissionAlterations(computed.Serialize()), computed);
    }
}

} // namespace PermissionAlterationTests
