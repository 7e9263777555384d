// Codecs between typed values and parameter bytes, whole commands as byte arrays, the
// persistence container and the managed-device record.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandBytes.h"
#include "Core/Helper/BCommand/ManagementInfo.h"
#include "Core/Helper/BCommand/SerializableObject.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/make_shared.hpp>
#include <boost/uuid/uuid.hpp>

#include <iconv.h>

#include <functional>

namespace ParameterCodecTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

std::string ReaderError(const std::function<void()>& read)
{
  try
  {
    read();
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "";
}

// glibc's own converter between wchar_t and UTF-16LE, the counterpart of the wide-text codec.
Bytes IconvUtf16(const std::wstring& text)
{
  iconv_t cd = iconv_open("UTF-16LE", "WCHAR_T");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::wstring copy = text;
  char* in = reinterpret_cast<char*>(copy.data());
  size_t inLeft = copy.size() * sizeof(wchar_t);
  Bytes out(copy.size() * 4 + 4);
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(ByteArrayHelperCodecs, FixedSizeEncoders)
{
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromInt(-2)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromUInt(0x01020304)), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromINT64(0x0102030405060708)), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromBool(true)), (Bytes{1}));
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromBool(false)), (Bytes{0}));
  boost::uuids::uuid id;
  for (int i = 0; i < 16; ++i)
    id.data[i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromUUID(id)), Bytes(id.begin(), id.end()));
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromUTF8String("h\xC3\xA9")), (Bytes{'h', 0xC3, 0xA9}));
  EXPECT_EQ(ByteArrayHelper::FromUTF8String("").get<0>(), 0u);
}

TEST(ByteArrayHelperCodecs, FixedSizeReadersTable)
{
  struct Case
  {
    const char* name;
    std::function<void(const ByteArrayTuple&)> read;
    size_t accepted; // a length the reader takes
    std::vector<size_t> rejected;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"Integer64",
       [](const ByteArrayTuple& t) { BCommand::DeserializeInteger64(t); },
       8,
       {0, 7, 9},
       "BCommand::DeserializeInteger64(): buffer size does not fit"},
      {"Bool",
       [](const ByteArrayTuple& t) { BCommand::DeserializeBool(t); },
       1,
       {0, 2},
       "BCommand::DeserializeBool(): buffer size does not fit"},
      {"Integer8",
       [](const ByteArrayTuple& t) { DeserializeInteger8(t); },
       1,
       {0, 2},
       "DeserializeInteger8(): buffer size does not fit"},
      {"Integer",
       [](const ByteArrayTuple& t) { DeserializeInteger(t); },
       4,
       {0, 3, 5},
       "DeserializeInteger(): buffer size does not fit"},
      {"UInteger",
       [](const ByteArrayTuple& t) { DeserializeInteger<uint32_t>(t); },
       4,
       {0, 3, 5},
       "DeserializeInteger(): buffer size does not fit"},
      {"UUID",
       [](const ByteArrayTuple& t) { DeserializeUUID(t); },
       17,
       {0, 15},
       "DeserializeUUID(): buffer size does not fit"},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(ReaderError([&] { testCase.read(Tuple(Bytes(testCase.accepted, 1))); }), "");
    for (size_t length : testCase.rejected)
      EXPECT_EQ(ReaderError([&] { testCase.read(Tuple(Bytes(length, 1))); }), testCase.error) << length;
    // A length without a buffer holds no bytes and is rejected, never read.
    EXPECT_EQ(
        ReaderError([&] { testCase.read(ByteArrayTuple(testCase.accepted, boost::shared_array<unsigned char>())); }),
        testCase.error);
  }
}

TEST(ByteArrayHelperCodecs, ReaderValues)
{
  EXPECT_EQ(BCommand::DeserializeInteger64(ByteArrayHelper::FromINT64(-5)), -5);
  EXPECT_TRUE(BCommand::DeserializeBool(Tuple({2})));
  EXPECT_FALSE(BCommand::DeserializeBool(Tuple({0})));
  EXPECT_EQ(DeserializeInteger8(Tuple({0xFF})), -1);
  EXPECT_EQ(DeserializeInteger(Tuple({0xFE, 0xFF, 0xFF, 0xFF})), -2);
  EXPECT_EQ(DeserializeInteger<uint32_t>(Tuple({0xFE, 0xFF, 0xFF, 0xFF})), 0xFFFFFFFEu);
  Bytes seventeen(17);
  for (size_t i = 0; i < seventeen.size(); ++i)
    seventeen[i] = static_cast<unsigned char>(i);
  const boost::uuids::uuid id = DeserializeUUID(Tuple(seventeen));
  EXPECT_EQ(Bytes(id.begin(), id.end()), Bytes(seventeen.begin(), seventeen.begin() + 16));
}

TEST(ByteArrayHelperCodecs, WideTextsMatchIconv)
{
  for (const std::wstring& text : {std::wstring(), std::wstring(L"abc"), std::wstring(L"\u00e9\u4e2d\uffff"),
                                   std::wstring(L"\U0001F600\U0010FFFF"), std::wstring(L"a\0b", 3)})
  {
    const Bytes expected = IconvUtf16(text);
    EXPECT_EQ(ToBytes(ByteArrayHelper::FromWString(text, false)), expected);
    Bytes terminated = expected;
    terminated.insert(terminated.end(), {0, 0});
    EXPECT_EQ(ToBytes(ByteArrayHelper::FromWString(text, true)), terminated);
    EXPECT_EQ(ByteArrayHelper::ToWString(Tuple(expected), false), text);
    EXPECT_EQ(ByteArrayHelper::ToWString(Tuple(terminated), true), text);
  }
  EXPECT_EQ(ByteArrayHelper::FromWString(L"abc", false).get<0>(), 6u);
  EXPECT_EQ(ByteArrayHelper::FromWString(L"abc", true).get<0>(), 8u);
}

TEST(ByteArrayHelperCodecs, WideTextEdgeCases)
{
  // Code points UTF-16 cannot carry are skipped.
  const std::wstring invalid = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
  EXPECT_EQ(ToBytes(ByteArrayHelper::FromWString(invalid, false)), (Bytes{0x61, 0, 0x62, 0}));
  // Unpaired surrogates are dropped on the way back.
  EXPECT_EQ(ByteArrayHelper::ToWString(Tuple({0x61, 0, 0x00, 0xDC, 0x00, 0xD8, 0x62, 0, 0x00, 0xD8}), false), L"ab");
  // The terminator unit is dropped unseen; an odd last byte is ignored.
  EXPECT_EQ(ByteArrayHelper::ToWString(Tuple({0x61, 0, 0x62, 0}), true), L"a");
  EXPECT_EQ(ByteArrayHelper::ToWString(Tuple({0x61, 0, 0x62}), false), L"a");
  EXPECT_EQ(ByteArrayHelper::ToWString(Tuple({0x61}), true), L"");
  EXPECT_EQ(ByteArrayHelper::ToWString(Tuple({}), true), L"");
  // Unaligned input.
  const Bytes shifted = {0xEE, 0x61, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(ByteArrayHelper::ToWString(shifted.data() + 1, 6, false), L"a\U0001F600");
}

TEST(ByteArrayHelperCodecs, NarrowTextAndUIntArrays)
{
  EXPECT_EQ(ByteArrayHelper::ToUTF8String(Tuple({'o', 0, 'k'})), std::string("o\0k", 3));
  EXPECT_EQ(ByteArrayHelper::ToUTF8String(ByteArrayTuple()), "");
  EXPECT_EQ(ByteArrayHelper::ToUIntVector(Tuple({1, 0, 0, 0, 2, 0, 0, 0, 9, 9})), (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(ByteArrayHelper::ToUIntVector(ByteArrayTuple()).empty());

  BCommand command(1);
  const std::vector<uint32_t> values = {1, 0xFFFFFFFF};
  command.AddParamUIntArray(4, values.begin(), values.end());
  EXPECT_EQ(ToBytes(command.GetParam(4)), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ByteArrayHelper::ToUIntVector(command.GetParam(4)), values);
  const std::vector<uint32_t> none;
  command.AddParamUIntArray(5, none.begin(), none.end());
  EXPECT_FALSE(command.HasParam(5));
  EXPECT_TRUE(ByteArrayHelper::ToUIntVector(command.GetParam(5)).empty());
}

TEST(BCommandByteArray, WholeCommandConversions)
{
  auto command = boost::make_shared<BCommand>(6);
  command->AddParamUTF8(2, "two");
  const ByteArrayTuple bytes = ByteArrayHelper::FromBCommand(command);
  EXPECT_EQ(ToBytes(bytes), ToBytes(command->Serialize()));
  EXPECT_EQ(ByteArrayHelper::FromBCommand(boost::shared_ptr<BCommand>()).get<0>(), 0u);

  EXPECT_EQ(BCommand::FromByteArray(bytes), *command);
  EXPECT_EQ(BCommand::FromByteArrayStrict(bytes), *command);
  ASSERT_TRUE(BCommand::CreateFromByteArray(bytes));
  EXPECT_EQ(*BCommand::CreateFromByteArray(bytes), *command);

  Bytes longer = ToBytes(bytes);
  longer.push_back(0);
  const BCommand fromLonger = BCommand::FromByteArray(Tuple(longer));
  EXPECT_EQ(fromLonger.GetCommandType(), 0);
  EXPECT_EQ(fromLonger.GetParamCount(), 0u);
  EXPECT_FALSE(BCommand::CreateFromByteArray(Tuple(longer)));
  EXPECT_EQ(BCommand::FromByteArrayStrict(Tuple(longer)), *command); // trailing zero: logged, accepted

  Bytes cut = ToBytes(bytes);
  cut.pop_back();
  EXPECT_EQ(BCommand::FromByteArray(Tuple(cut)).GetParamCount(), 0u);
  EXPECT_FALSE(BCommand::CreateFromByteArray(Tuple(cut)));
  EXPECT_THROW(BCommand::FromByteArrayStrict(Tuple(cut)), kxstd::CException);
  EXPECT_EQ(BCommand::FromByteArray(ByteArrayTuple()).GetCommandType(), 0);
}

// A list of commands packed into one parameter, each element a serialized command.
TEST(BCommandByteArray, CommandListsPackAndUnpack)
{
  std::vector<boost::shared_ptr<BCommand>> list;
  for (uint8_t type : {1, 2, 3})
  {
    list.push_back(boost::make_shared<BCommand>(type));
    list.back()->AddParamByte(1, type);
  }
  const ByteArrayTuple packed = ByteArrayHelper::VectorToByteArrayTuple(list, ByteArrayHelper::FromBCommand);
  const auto unpacked = ByteArrayHelper::ByteArrayTupleToVector(packed, BCommand::FromByteArray);
  ASSERT_EQ(unpacked.second.size(), 3u);
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(unpacked.second[i], *list[i]);
}

TEST(SerializableObject, StoresAndRestoresItsParameters)
{
  const auto object = kxhelper::SerializableObject::Create();
  const ByteArrayTuple name = Tuple({'n', 'a', 'm', 'e'});
  object->AddParam(1, name);
  object->AddParamVectorOfByteArray(2, {Tuple({1}), ByteArrayTuple(), Tuple({2, 3})});
  object->AddParamUIntArray(3, {7, 8});
  object->AddParamVectorOfByteArray(4, {});
  object->AddParamUIntArray(5, {});
  EXPECT_EQ(object->GetParam(1).get<1>().get(), name.get<1>().get());

  const ByteArrayTuple bytes = object->Serialize();
  const auto restored = kxhelper::SerializableObject::FromByteArray(bytes);
  ASSERT_TRUE(restored);
  EXPECT_EQ(ToBytes(restored->GetParam(1)), ToBytes(name));
  const std::vector<ByteArrayTuple> list = restored->GetParamVectorOfByteArray(2);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(ToBytes(list[0]), (Bytes{1}));
  EXPECT_EQ(list[1].get<0>(), 0u);
  EXPECT_EQ(ToBytes(list[2]), (Bytes{2, 3}));
  EXPECT_EQ(restored->GetParamUIntArray(3), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(restored->GetParam(4).get<0>(), 0u);
  EXPECT_TRUE(restored->GetParamVectorOfByteArray(4).empty());
  EXPECT_TRUE(restored->GetParamUIntArray(5).empty());
  EXPECT_EQ(ToBytes(restored->Serialize()), ToBytes(bytes));
}

TEST(SerializableObject, RejectsBytesThatAreNotOneWholeCommand)
{
  EXPECT_FALSE(kxhelper::SerializableObject::FromByteArray(Tuple({0x05})));
  EXPECT_FALSE(kxhelper::SerializableObject::FromByteArray(Tuple({0x05, 0x00, 0x00})));
  EXPECT_TRUE(kxhelper::SerializableObject::FromByteArray(Tuple({0x05, 0x00})));
}

TEST(SerializableObject, MalformedListIsLoggedAndReadsEmpty)
{
  zeliotest::LogCapture capture;
  BCommand command(3);
  command.AddParam(2, "\x05\x00\x00\x00\x01", 5);
  const auto object = kxhelper::SerializableObject::FromByteArray(command.Serialize());
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->GetParamVectorOfByteArray(2).empty());
  EXPECT_THAT(capture.Texts(),
              testing::ElementsAre(L"BCommand::GetParamVectorOfByteArray(): Caught exception for paramid 2, bcmd CC=0 "
                                   L"CT=3: ByteArrayHelper::ByteArrayTupleToVector(): length (5) is larger than bytes "
                                   L"left in buffer (1)"));
}

TEST(ManagementInfo, ReadsAllTenFields)
{
  boost::uuids::uuid id;
  for (int i = 0; i < 16; ++i)
    id.data[i] = static_cast<uint8_t>(i + 1);
  BCommand record(0);
  record.AddParamGuid(1, id);
  for (uint8_t param = 2; param <= 10; ++param)
    record.AddParamUInt(param, 1000u + param);
  const auto info = kxhelper::ManagedDeviceCommands::ManagementInfo::Deserialize(record.Serialize());
  EXPECT_EQ(info.managementId, id);
  const std::vector<uint32_t> fields = {info.buddyId,        info.rights,    info.portwellId,
                                        info.accountId,      info.options,   info.value7,
                                        info.ownerAccountId, info.companyId, info.moveRestrictions};
  EXPECT_EQ(fields, (std::vector<uint32_t>{1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}));
}

TEST(ManagementInfo, MissingOrOddSizedParamsStayZero)
{
  BCommand record(0);
  const unsigned char fifteen[15] = {1};
  record.AddParam(1, fifteen, 15);
  record.AddParamUInt(2, 42);
  record.AddParamByte(3, 1);
  record.AddParamINT64(4, 1);
  const auto info = kxhelper::ManagedDeviceCommands::ManagementInfo::Deserialize(record.Serialize());
  EXPECT_TRUE(info.managementId.is_nil());
  EXPECT_EQ(info.buddyId, 42u);
  EXPECT_EQ(info.rights, 0u);
  EXPECT_EQ(info.portwellId, 0u);
  EXPECT_EQ(info.moveRestrictions, 0u);
}

TEST(ManagementInfo, MalformedBytesThrowTheParserError)
{
  EXPECT_EQ(ReaderError([] {
              kxhelper::ManagedDeviceCommands::ManagementInfo::Deserialize(Tuple({0x00, 0x01, 0x02}));
            }),
            "not enough data paramLen");
}

} // namespace ParameterCodecTests
