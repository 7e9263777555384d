// The 64-bit participant identifier: halves, validity, order and its 8-byte form.
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

namespace ParticipantIdentifierTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::ParticipantIdentifier;

TEST(ParticipantIdentifier, HalvesAndValidity)
{
  const ParticipantIdentifier id(0x80000001u, -1);
  EXPECT_EQ(id.GetValue(), 0x80000001FFFFFFFFull);
  EXPECT_EQ(id.GetHigh(), 0x80000001u);
  EXPECT_EQ(id.GetLow(), -1);
  EXPECT_FALSE(ParticipantIdentifier().IsValid());
  EXPECT_EQ(ParticipantIdentifier().GetValue(), 0u);
  EXPECT_FALSE(ParticipantIdentifier(1u, 0).IsValid());
  EXPECT_FALSE(ParticipantIdentifier(0u, 1).IsValid());
  EXPECT_TRUE(ParticipantIdentifier(1u, 1).IsValid());
}

TEST(ParticipantIdentifier, OrdersAsSignedValue)
{
  EXPECT_TRUE(ParticipantIdentifier(0x80000000u, 5) < ParticipantIdentifier(1u, 5));
  EXPECT_FALSE(ParticipantIdentifier(1u, 5) < ParticipantIdentifier(0x80000000u, 5));
  EXPECT_TRUE(ParticipantIdentifier(1u, 5) == ParticipantIdentifier(0x100000005ull));
  EXPECT_TRUE(ParticipantIdentifier(1u, 5) != ParticipantIdentifier(1u, 6));
}

TEST(ParticipantIdentifier, EightByteLittleEndianForm)
{
  const ParticipantIdentifier id(0x01020304u, 0x05060708);
  EXPECT_EQ(ToBytes(id.ToByteArray()), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(ParticipantIdentifier::FromByteArray(id.ToByteArray()), id);
  for (size_t length : {0, 7, 9})
    EXPECT_EQ(ParticipantIdentifier::FromByteArray(Tuple(Bytes(length, 1))).GetValue(), 0u) << length;
  EXPECT_EQ(ParticipantIdentifier::FromByteArray(kxhelper::ByteArrayTuple(8, boost::shared_array<unsigned char>()))
                .GetValue(),
            0u);
}

} // namespace ParticipantIdentifierTests
