// Entries of the account's server-side storage, read as elements of a list parameter.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ProviderRecords/AccountStorageData.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace AccountStorageDataTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::AccountStorageData::Value;
using kxhelper::AccountStorageData::ValueFromBytes;

boost::uuids::uuid SomeId()
{
  boost::uuids::uuid id{};
  for (size_t i = 0; i < 16; ++i)
    id.data[i] = static_cast<uint8_t>(0xA0 + i);
  return id;
}

TEST(AccountStorageValue, ReadsTheThreeFields)
{
  BCommand element(77, 12, nullptr); // type and class are not looked at
  element.AddParamByteArray(1, Tuple({'k', 'e', 'y'}));
  element.AddParamGuid(2, SomeId());
  element.AddParamByteArray(3, Tuple({1, 2}));
  element.AddParamInt(9, 9);
  const Value value = ValueFromBytes(element.Serialize());
  EXPECT_EQ(ToBytes(value.Data1), Bytes({'k', 'e', 'y'}));
  EXPECT_EQ(value.Id, SomeId());
  EXPECT_EQ(ToBytes(value.Data2), Bytes({1, 2}));
}

TEST(AccountStorageValue, MissingOrMalformedFieldsStayDefault)
{
  BCommand shortId(1);
  shortId.AddParamByteArray(1, Tuple({1}));
  shortId.AddParamByteArray(2, Tuple(Bytes(15, 7)));
  shortId.AddParamByteArray(3, Tuple({3}));
  const Value partial = ValueFromBytes(shortId.Serialize());
  EXPECT_TRUE(partial.Id.is_nil());
  EXPECT_EQ(ToBytes(partial.Data1), Bytes({1}));
  EXPECT_EQ(ToBytes(partial.Data2), Bytes({3}));

  BCommand emptyData(1);
  emptyData.AddParamEmpty(1);
  const Value empty = ValueFromBytes(emptyData.Serialize());
  EXPECT_EQ(empty.Data1.get<0>(), 0u);
  EXPECT_FALSE(empty.Data1.get<1>());

  const Value none = ValueFromBytes(BCommand(1).Serialize());
  EXPECT_FALSE(none.Data1.get<1>());
  EXPECT_FALSE(none.Data2.get<1>());
  EXPECT_TRUE(none.Id.is_nil());
}

TEST(AccountStorageValue, CopiesShareTheBuffers)
{
  BCommand element(1);
  element.AddParamByteArray(1, Tuple({1, 2, 3}));
  const Value value = ValueFromBytes(element.Serialize());
  Value copy(value);
  EXPECT_EQ(copy.Data1.get<1>(), value.Data1.get<1>());
  copy = copy;
  EXPECT_EQ(ToBytes(copy.Data1), Bytes({1, 2, 3}));
}

TEST(AccountStorageValue, ListSplitPassesParseFailuresOn)
{
  BCommand entry(1);
  entry.AddParamGuid(2, SomeId());
  BCommand reply(2);
  reply.AddParamVectorOfByteArray(2, {entry.Serialize(), entry.Serialize()});
  const auto values = ByteArrayHelper::ByteArrayTupleToVector(reply.GetParam(2), &ValueFromBytes);
  ASSERT_EQ(values.second.size(), 2u);
  EXPECT_EQ(values.second[1].Id, SomeId());

  reply.AddParamVectorOfByteArray(2, {entry.Serialize(), Tuple({1, 1, 2})});
  EXPECT_THROW(ByteArrayHelper::ByteArrayTupleToVector(reply.GetParam(2), &ValueFromBytes), kxstd::CException);
}

} // namespace AccountStorageDataTests
