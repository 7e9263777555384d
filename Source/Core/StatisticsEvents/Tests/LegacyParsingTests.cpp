// The proto2 rules of the older kxstatisticsevents family: presence by has-bit, non-zero enum
// defaults, closed enums whose unknown values stay as unknown data, both repeated forms accepted,
// groups that must balance.
#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "TestSupport/Hex.h"

#include "StatisticsEvents/KX/Common/AuthenticationInfosClient.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationInfosServer.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationTryServer.pb.h"
#include "StatisticsEvents/KX/Common/GraphicsStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXButtonStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXManagerStatistics.pb.h"
#include "StatisticsEvents/KX/Common/MessageLayerDialogBoxes.pb.h"
#include "StatisticsEvents/KX/Common/SettingsStatistics.pb.h"
#include "StatisticsEvents/KX/Common/WhiteboardSession.pb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace LegacyParsingTests
{

namespace ks = kxstatisticsevents;
using zeliotest::BytesFromHex;
using zeliotest::Serialized;
using zeliotest::ToHex;

std::string Bytes(const std::string& hex)
{
  const auto bytes = BytesFromHex(hex);
  return std::string(bytes.begin(), bytes.end());
}

// The single-byte varint values of a field that a parse stores, out of 0 to 20.
template <class Message, class Has>
std::set<int> AcceptedValues(int tagByte, Has has)
{
  std::set<int> accepted;
  for (int value = 0; value <= 20; ++value)
  {
    Message message;
    const std::string bytes{static_cast<char>(tagByte), static_cast<char>(value)};
    EXPECT_TRUE(message.ParseFromString(bytes));
    if (has(message))
      accepted.insert(value);
    else
      EXPECT_EQ(ToHex(bytes), ToHex(message.unknown_fields())) << "value " << value;
  }
  return accepted;
}

std::set<int> Range(int first, int last)
{
  std::set<int> values;
  for (int value = first; value <= last; ++value)
    values.insert(value);
  return values;
}

TEST(LegacyEnumsTest, ParsesOnlyDeclaredValuesAndKeepsTheRestAsUnknownData)
{
  std::set<int> loginInitiators = Range(1, 20);
  loginInitiators.erase(20);
  EXPECT_EQ(loginInitiators,
            AcceptedValues<ks::AuthenticationInfosClient>(40, [](const auto& m) { return m.has_login_initiator(); }));
  EXPECT_EQ((std::set<int>{1, 5, 6, 7, 9, 10, 11}),
            AcceptedValues<ks::AuthenticationInfosClient>(64, [](const auto& m) { return m.has_connection_type(); }));
  EXPECT_EQ(Range(0, 14),
            AcceptedValues<ks::AuthenticationInfosServer>(32, [](const auto& m) { return m.has_denial_reason(); }));
  EXPECT_EQ(Range(0, 6), AcceptedValues<ks::AuthenticationInfosServer>(
                             80, [](const auto& m) { return m.has_server_authentication_result(); }));
  EXPECT_EQ(Range(0, 9),
            AcceptedValues<ks::AuthenticationTryServer>(8, [](const auto& m) { return m.has_try_type(); }));
  EXPECT_EQ(Range(0, 5),
            AcceptedValues<ks::AuthenticationTryServer>(24, [](const auto& m) { return m.has_state_3(); }));
  EXPECT_EQ(Range(0, 4),
            AcceptedValues<ks::AuthenticationTryServer>(48, [](const auto& m) { return m.has_password_login_step(); }));
  EXPECT_EQ(Range(0, 9),
            AcceptedValues<ks::MessageLayerDialogBoxes_Button>(16, [](const auto& m) { return m.has_action(); }));
  EXPECT_EQ((std::set<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}),
            AcceptedValues<ks::KXButtonStatistics>(56, [](const auto& m) { return m.has_place(); }));
  EXPECT_EQ(Range(0, 1), AcceptedValues<ks::KXManagerStatistics>(16, [](const auto& m) { return m.has_kind(); }));

  EXPECT_TRUE(ks::KXButtonStatistics_ButtonId_IsValid(54));
  EXPECT_FALSE(ks::KXButtonStatistics_ButtonId_IsValid(55));
  EXPECT_FALSE(ks::WhiteboardSession_Color_IsValid(20));
  EXPECT_FALSE(ks::WhiteboardSession_Tool_IsValid(10));
  EXPECT_FALSE(ks::WhiteboardSession_Thickness_IsValid(5));
  EXPECT_FALSE(ks::AuthenticationInfosClient_LoginInitiator_IsValid(33));
}

TEST(LegacyEnumsTest, UnknownValueKeepsThePreviousStateAndIsWrittenAfterTheKnownFields)
{
  ks::AuthenticationInfosClient record;
  record.set_login_initiator(ks::AuthenticationInfosClient::LI_Value7);
  ASSERT_TRUE(record.MergeFromString(Bytes("2821 0801")));
  EXPECT_EQ(ks::AuthenticationInfosClient::LI_Value7, record.login_initiator());
  EXPECT_EQ("080128072821", ToHex(Serialized(record)));

  ks::AuthenticationInfosClient fresh;
  ASSERT_TRUE(fresh.ParseFromString(Bytes("2814")));
  EXPECT_FALSE(fresh.has_login_initiator());
  EXPECT_EQ(ks::AuthenticationInfosClient::LI_Value1, fresh.login_initiator());
  EXPECT_EQ("2814", ToHex(Serialized(fresh)));
}

TEST(LegacyDefaultsTest, EnumFieldsDefaultToTheirFirstValueAgainAfterClear)
{
  ks::AuthenticationInfosClient client;
  EXPECT_EQ(ks::AuthenticationInfosClient::LI_Value1, client.login_initiator());
  EXPECT_EQ(ks::AuthenticationInfosClient::CT_RemoteControl, client.connection_type());
  ks::KXManagerStatistics manager;
  manager.set_kind(ks::KXManagerStatistics::K_Value0);
  ASSERT_TRUE(manager.has_kind());
  manager.Clear();
  EXPECT_FALSE(manager.has_kind());
  EXPECT_EQ(ks::KXManagerStatistics::K_Value1, manager.kind());
  EXPECT_EQ(ks::KXButtonStatistics::P_Value1, ks::KXButtonStatistics().place());
  EXPECT_TRUE(client.IsInitialized());
}

TEST(LegacyRepeatedTest, AcceptsPackedAndUnpackedFormsAndWritesTheDeclaredOne)
{
  struct Case
  {
    const char* input;
    const char* written;
  };
  const Case tryTypes[] = {
      {"3a020304", "38033804"}, // packed in, unpacked out
      {"380a", "380a"},         // out of range: unknown data
      {"3a02030a", "3803380a"}, // packed, one out of range: that one unknown, unpacked
  };
  for (const Case& c : tryTypes)
  {
    ks::AuthenticationInfosServer record;
    ASSERT_TRUE(record.ParseFromString(Bytes(c.input))) << c.input;
    EXPECT_EQ(c.written, ToHex(Serialized(record))) << c.input;
  }

  const Case whiteboard[] = {
      {"1803 1803 1808", "1a03030308"}, // unpacked tools in, packed out
      {"1a03 030a08", "1a020308180a"},  // an unknown tool is kept as unpacked unknown data
      {"2801 2802", "2a020102"},        // font sizes
      {"2a02 0102", "2a020102"},
  };
  for (const Case& c : whiteboard)
  {
    ks::WhiteboardSession record;
    ASSERT_TRUE(record.ParseFromString(Bytes(c.input))) << c.input;
    EXPECT_EQ(c.written, ToHex(Serialized(record))) << c.input;
  }

  ks::SettingsStatistics_Variant variant;
  ASSERT_TRUE(variant.ParseFromString(Bytes("5202 0102 5a01 03 6202 0100")));
  ASSERT_EQ(2, variant.sint32_values_size());
  EXPECT_EQ(-1, variant.sint32_values(0));
  EXPECT_EQ(1, variant.sint32_values(1));
  EXPECT_EQ(-2, variant.sint64_values(0));
  EXPECT_EQ("50015002580360016000", ToHex(Serialized(variant)));
}

TEST(LegacyGroupTest, RecordsMustEndWithTheirOwnEndTag)
{
  const char* const broken[] = {
      "0b 0801",      // no end tag
      "0b 0801 14",   // the other group's end tag
      "0c",           // end tag without a start
      "13 0a05 4750", // truncated title
  };
  for (const char* hex : broken)
  {
    ks::GraphicsStatistics graphics;
    EXPECT_FALSE(graphics.ParseFromString(Bytes(hex))) << hex;
  }
}

TEST(LegacyGroupTest, UnknownFieldsInsideARecordStayInThatRecord)
{
  ks::GraphicsStatistics graphics;
  ASSERT_TRUE(graphics.ParseFromString(Bytes("0b 0801 7805 0c 0b 0802 0c")));
  ASSERT_EQ(2, graphics.monitor_resolutions_size());
  EXPECT_EQ(1U, graphics.monitor_resolutions(0).width());
  EXPECT_EQ("7805", ToHex(graphics.monitor_resolutions(0).unknown_fields()));
  EXPECT_TRUE(graphics.unknown_fields().empty());
  EXPECT_EQ("0b080178050c0b08020c", ToHex(Serialized(graphics)));
}

TEST(LegacyParsingTest, MalformedInputFailsAndTextIsNotValidated)
{
  ks::AuthenticationInfosClient client;
  EXPECT_FALSE(client.ParseFromString(Bytes("08 ffffffffffffffffffff01"))); // eleven-byte varint
  EXPECT_FALSE(client.ParseFromString(Bytes("aa01 05 0102")));              // length beyond the input

  ks::MessageLayerDialogBoxes_Button button;
  ASSERT_TRUE(button.ParseFromString(Bytes("1a02 ff41")));
  EXPECT_EQ(std::string("\xff"
                        "A"),
            button.text());
  EXPECT_EQ("1a02ff41", ToHex(Serialized(button)));
}

TEST(LegacyTypeNamesTest, NameTheDottedMessagePath)
{
  EXPECT_EQ("kxstatisticsevents.GraphicsStatistics.Monitor_Resolutions",
            ks::GraphicsStatistics_Monitor_Resolutions().GetTypeName());
  EXPECT_EQ("kxstatisticsevents.GraphicsStatistics.Graphic_Adapter",
            ks::GraphicsStatistics::Graphic_Adapter().GetTypeName());
  EXPECT_EQ("kxstatisticsevents.SettingsStatistics.Variant", ks::SettingsStatistics::Variant().GetTypeName());
  EXPECT_EQ("kxstatisticsevents.MessageLayerDialogBoxes.Button", ks::MessageLayerDialogBoxes::Button().GetTypeName());
  EXPECT_EQ("kxstatisticsevents.AuthenticationTryServer", ks::AuthenticationTryServer().GetTypeName());
}

} // namespace LegacyParsingTests

using namespace LegacyParsingTests;
