// Uuids as byte arrays (list elements) and the counter slots of the remote session.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/ProviderRecords/CounterSlot.h"
#include "Core/Helper/ProviderRecords/IdentifierConversion.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace IdentifierConversionTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;

TEST(IdentifierConversionUuid, RoundTripKeepsStorageOrder)
{
  const boost::uuids::uuid id = kxhelper::StringToGuid(L"00112233-4455-6677-8899-aabbccddeeff");
  const kxhelper::ByteArrayTuple bytes = kxhelper::UuidToByteArray(id);
  EXPECT_EQ(ToBytes(bytes),
            Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
  EXPECT_EQ(kxhelper::ByteArrayToUuid(bytes), id);
}

TEST(IdentifierConversionUuid, Lengths)
{
  Bytes seventeen(17);
  for (size_t i = 0; i < seventeen.size(); ++i)
    seventeen[i] = static_cast<unsigned char>(i + 1);
  const boost::uuids::uuid fromLonger = kxhelper::ByteArrayToUuid(Tuple(seventeen));
  EXPECT_EQ(Bytes(fromLonger.begin(), fromLonger.end()), Bytes(seventeen.begin(), seventeen.begin() + 16));

  EXPECT_TRUE(kxhelper::ByteArrayToUuid(Tuple(Bytes(15, 0xFF))).is_nil());
  EXPECT_TRUE(kxhelper::ByteArrayToUuid(kxhelper::ByteArrayTuple()).is_nil());
}

TEST(IdentifierConversionUuid, ListOfIdsInOneParameter)
{
  const std::vector<boost::uuids::uuid> ids = {kxhelper::NewGuid(), kxhelper::NewGuid()};
  kxhelper::BCommand command(1);
  command.AddParamVector(5, ids, &kxhelper::UuidToByteArray);
  EXPECT_EQ(command.GetParamVector(5, &kxhelper::ByteArrayToUuid).second, ids);
}

TEST(IdentifierConversionCounterSlot, InitWritesNumberAndClearsTheRest)
{
  kxhelper::CounterSlot slots[3];
  std::memset(slots, 0xAB, sizeof(slots));
  for (uint32_t n = 0; n < 3; ++n)
    kxhelper::InitCounterSlot(slots[n], n);
  for (uint32_t n = 0; n < 3; ++n)
  {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&slots[n]);
    EXPECT_EQ(Bytes(bytes, bytes + 16),
              Bytes({static_cast<unsigned char>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

} // namespace IdentifierConversionTests
