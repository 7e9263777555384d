// Access-control values, the legacy key fetch and the smart-access record.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ProviderRecords/AccessControlsData.h"
#include "Core/Helper/ProviderRecords/FetchKeysRequest.h"
#include "Core/Helper/ProviderRecords/FetchKeysResponse.h"
#include "Core/Helper/ProviderRecords/IBuddy.h"
#include "Core/Helper/ProviderRecords/SmartAccessData.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "Core/Helper/Tracking/TrackingInformation.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace AccessControlRecordTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::AccessControlsData;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

AccessControlsData FullAccessControls()
{
  AccessControlsData data;
  for (uint8_t k = 1; k <= 14; ++k)
    data.Set(static_cast<AccessControlsData::Field>(k), k == 13 ? 0 : 100 + k);
  return data;
}

TEST(AccessControlRecord, RoundTripsAllFourteenFields)
{
  const AccessControlsData data = FullAccessControls();
  const ByteArrayTuple bytes = AccessControlsData::Serialize(data);
  BCommand command;
  command.DeserializeFromByteArray(bytes);
  EXPECT_EQ(command.GetCommandType(), 114);
  EXPECT_EQ(command.GetCommandClass(), 3);
  EXPECT_EQ(command.GetParamCount(), 15u);
  EXPECT_EQ(command.GetParamUInt(14).second, 114u);

  const std::optional<AccessControlsData> read = AccessControlsData::Deserialize(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, data);
  EXPECT_EQ(read->Get(AccessControlsData::DisableRemoteInput), 104u);
}

TEST(AccessControlRecord, NewRecordWritesEveryFieldAsNotSet)
{
  BCommand command;
  command.DeserializeFromByteArray(AccessControlsData::Serialize(AccessControlsData()));
  for (uint8_t k = 1; k <= 14; ++k)
    EXPECT_EQ(command.GetParamUInt(k).second, 0xFFFFFFFFu) << int(k);
}

TEST(AccessControlRecord, InvalidRecordsAreRefusedAndLogged)
{
  const auto withCommand = [](const std::function<void(BCommand&)>& change) {
    BCommand command;
    command.DeserializeFromByteArray(AccessControlsData::Serialize(FullAccessControls()));
    change(command);
    return command.Serialize();
  };
  AccessControlsData unset = FullAccessControls();
  unset.Set(AccessControlsData::ExecuteScripts, AccessControlsData::NotSet);

  const struct
  {
    const char* name;
    ByteArrayTuple bytes;
  } cases[] = {
      {"field not set", AccessControlsData::Serialize(unset)},
      {"missing parameter", withCommand([](BCommand& c) { c.RemoveParam(7); })},
      {"short parameter", withCommand([](BCommand& c) {
         c.AddParamByteArray(2, Tuple({1, 2, 3}));
       })},
      {"wrong class", withCommand([](BCommand& c) { c.SetCommandClass(4); })},
      {"no command", Tuple({1, 2, 3})},
  };
  for (const auto& c : cases)
  {
    zeliotest::LogCapture capture;
    EXPECT_FALSE(AccessControlsData::Deserialize(c.bytes).has_value()) << c.name;
    EXPECT_TRUE(capture.Contains(L"AccessControlsData::Deserialize: Invalid AccessControlsData")) << c.name;
  }
}

TEST(KeyFetchRequest, WritesSetFieldsAndATrackingHeader)
{
  const BCommand command = kxhelper::FetchKeysRequest::ToBCommand(kxhelper::FetchKeysRequest(1234, 1, 0), true);
  EXPECT_EQ(command.GetCommandType(), 7);
  EXPECT_EQ(command.GetCommandClass(), 51);
  EXPECT_EQ(command.GetParamInt(1).second, 1234);
  EXPECT_EQ(ToBytes(command.GetParam(2)), Bytes({1}));
  EXPECT_EQ(ToBytes(command.GetParam(3)), Bytes({0}));
  const kxhelper::TrackingInformation tracking = command.GetTrackingInformation();
  EXPECT_TRUE(tracking.IsValid());
  EXPECT_TRUE(tracking.GetParentId().has_value()); // a child of a new trace
  EXPECT_FALSE(tracking.GetTraceId().is_nil());
}

TEST(KeyFetchRequest, UnsetFieldsAndFlagValues)
{
  kxhelper::FetchKeysRequest request;
  request.SetSecondKey(2); // only the value 1 asks for the key
  const BCommand command = kxhelper::FetchKeysRequest::ToBCommand(request, false);
  EXPECT_FALSE(command.HasParam(1));
  EXPECT_FALSE(command.HasParam(2));
  EXPECT_EQ(ToBytes(command.GetParam(3)), Bytes({0}));
  EXPECT_FALSE(command.HasParam(238));
}

BCommand FetchAnswer(uint8_t type = 8, uint8_t commandClass = 51)
{
  return BCommand(type, commandClass, nullptr);
}

TEST(KeyFetchResponse, ReadsErrorCodeAndKeyCopies)
{
  BCommand answer = FetchAnswer();
  answer.AddParamUInt(1, 1);
  answer.AddParamByteArray(2, Tuple({1, 2}));
  answer.AddParamByteArray(3, Tuple({3}));
  const kxhelper::FetchKeysResponse response = kxhelper::FetchKeysResponse::Deserialize(answer);
  EXPECT_EQ(response.GetErrorCode(), 1u);
  EXPECT_TRUE(response.HasFirstKey());
  EXPECT_EQ(ToBytes(response.GetFirstKey()), Bytes({1, 2}));
  EXPECT_EQ(ToBytes(response.GetSecondKey()), Bytes({3}));
  EXPECT_NE(response.GetFirstKey().get<1>(), answer.GetParam(2).get<1>()); // a copy
}

TEST(KeyFetchResponse, ShortErrorCodeAndMissingFirstKey)
{
  BCommand answer = FetchAnswer();
  answer.AddParamByteArray(1, Tuple({1, 0}));
  answer.AddParamByteArray(3, Tuple({3}));
  const kxhelper::FetchKeysResponse response = kxhelper::FetchKeysResponse::Deserialize(answer);
  EXPECT_EQ(response.GetErrorCode(), 0u);
  EXPECT_FALSE(response.HasFirstKey());
  EXPECT_EQ(response.GetFirstKey().get<0>(), 0u);
  EXPECT_EQ(ToBytes(response.GetSecondKey()), Bytes({3}));
}

TEST(KeyFetchResponse, WrongCommandsThrow)
{
  BCommand wrongClass = FetchAnswer(8, 50);
  wrongClass.AddParamUInt(1, 1);
  BCommand wrongType = FetchAnswer(7, 51);
  wrongType.AddParamUInt(1, 1);
  const struct
  {
    const BCommand* command;
    const char* text;
  } cases[] = {
      {&wrongClass, "FetchKeysResponse::Deserialize: Deserialization failed either wrong command class ot type "},
      {&wrongType, "FetchKeysResponse::Deserialize: Deserialization failed either wrong command class ot type "},
      {nullptr, "FetchKeysResponse::Deserialize: ErrorCode is missing "},
  };
  const BCommand noCode = FetchAnswer();
  for (const auto& c : cases)
  {
    try
    {
      kxhelper::FetchKeysResponse::Deserialize(c.command ? *c.command : noCode);
      ADD_FAILURE() << c.text;
    }
    catch (const kxstd::CException& e)
    {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

kxhelper::SmartAccessData FullSmartAccess()
{
  kxhelper::SmartAccessData data;
  data.SetAccess(-3);
  data.SetAccount(4000000000u);
  data.SetTargetBuddy(5);
  data.SetPaswwordMD5HashB64Enc(L"c2VjcmV0aGFzaA==");
  data.SetSessionSecret(Tuple({0xDE, 0xAD}));
  data.SetSessionId(6);
  return data;
}

TEST(SmartAccessRecord, WritesEveryFieldThatIsSet)
{
  const BCommand command = FullSmartAccess().ToBCommand();
  EXPECT_EQ(command.GetCommandType(), 2);
  EXPECT_EQ(command.GetCommandClass(), 88);
  EXPECT_EQ(command.GetParamUInt(1).second, 0xFFFFFFFDu);
  EXPECT_EQ(command.GetParamUInt(2).second, 4000000000u);
  EXPECT_EQ(command.GetParamInt(3).second, 5);
  EXPECT_EQ(command.GetParamString(4).second, L"c2VjcmV0aGFzaA==");
  EXPECT_EQ(ToBytes(command.GetParam(5)), Bytes({0xDE, 0xAD}));
  EXPECT_EQ(command.GetParamInt(6).second, 6);
}

TEST(SmartAccessRecord, NoAccessWritesNoParameter)
{
  kxhelper::SmartAccessData data = FullSmartAccess();
  data.SetAccess(0);
  EXPECT_EQ(data.ToBCommand().GetParamCount(), 1u); // the class only
  EXPECT_EQ(kxhelper::SmartAccessData().ToBCommand().GetParamCount(), 1u);

  kxhelper::SmartAccessData accessOnly;
  accessOnly.SetAccess(1);
  EXPECT_EQ(accessOnly.ToBCommand().GetParamCount(), 2u);
}

TEST(SmartAccessRecord, TextHidesTheSecrets)
{
  const std::wstring text = FullSmartAccess().ToString();
  EXPECT_EQ(text, L"SmartAccessData Access=-3 Account=4000000000 TargetBuddy=5 PaswwordMD5HashB64Enc=********"
                  L" SessionSecret=******** SessionId=6");
  EXPECT_EQ(text.find(L"c2VjcmV0aGFzaA=="), std::wstring::npos);
}

TEST(SmartAccessRecord, IncomingDefaultStandsForNoData)
{
  const kxhelper::IBuddy::tSmartAccess access;
  EXPECT_EQ(access.Access, 0);
  EXPECT_EQ(access.Account, 0u);
  EXPECT_EQ(access.TargetBuddy, 0u);
  EXPECT_EQ(access.SessionId, 0u);
  EXPECT_TRUE(access.PaswwordMD5HashB64Enc.empty());
  EXPECT_EQ(access.SessionSecret.get<0>(), 0u);
  EXPECT_FALSE(access.SessionSecret.get<1>());
  EXPECT_TRUE(access.AdditionalText.empty());
}

} // namespace AccessControlRecordTests
