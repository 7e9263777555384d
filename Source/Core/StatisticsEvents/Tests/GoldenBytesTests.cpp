// The wire bytes of the schema's edge cases, checked three ways: our serialiser writes them,
// protoc --decode_raw reads them as the fields we meant, and our parser reads them back to the
// same bytes.
#include "Core/StatisticsEvents/Runtime/SchemaFloat.h"
#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "TestSupport/Hex.h"

#include "StatisticsEvents/KX/Common/AccessControls.pb.h"
#include "StatisticsEvents/KX/Common/AccountCreation.pb.h"
#include "StatisticsEvents/KX/Common/AccountLoginStatistics.pb.h"
#include "StatisticsEvents/KX/Common/ApplicationStartStatistics.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationInfosClient.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationInfosServer.pb.h"
#include "StatisticsEvents/KX/Common/BehavioralAnalyticsData.pb.h"
#include "StatisticsEvents/KX/Common/Connection/UdpHolePunching.pb.h"
#include "StatisticsEvents/KX/Common/Filetransfer.pb.h"
#include "StatisticsEvents/KX/Common/GenericCoreData.pb.h"
#include "StatisticsEvents/KX/Common/GraphicsStatistics.pb.h"
#include "StatisticsEvents/KX/Common/ImageRenderingStatistics.pb.h"
#include "StatisticsEvents/KX/Common/Introscreen.pb.h"
#include "StatisticsEvents/KX/Common/KXButtonStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXManagerStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXStartStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXVersionChanged.pb.h"
#include "StatisticsEvents/KX/Common/KxSessionCoreData.pb.h"
#include "StatisticsEvents/KX/Common/NetQualityPing.pb.h"
#include "StatisticsEvents/KX/Common/SessionStatistics.pb.h"
#include "StatisticsEvents/KX/Common/SettingsStatistics.pb.h"
#include "StatisticsEvents/KX/Common/Vorel/IncomingVideoQualtityStatistics.pb.h"
#include "StatisticsEvents/KX/Common/WhiteboardSession.pb.h"
#include "StatisticsEvents/KX/Common/WormholeSelection.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace GoldenBytesTests
{

namespace kc = statisticsevents::kx::common;
namespace ks = kxstatisticsevents;
namespace sc = statisticsevents::common;
using google::protobuf::MessageLite;
using zeliotest::ToHex;

struct GoldenCase
{
  const char* name;
  std::function<std::unique_ptr<MessageLite>()> build;
  const char* hex;
  const char* decoded; // protoc --decode_raw, lines joined by spaces
};

void PrintTo(const GoldenCase& golden, std::ostream* out)
{
  *out << golden.name;
}

template <class Message>
std::function<std::unique_ptr<MessageLite>()> Make(std::function<void(Message&)> fill)
{
  return [fill] {
    auto message = std::make_unique<Message>();
    fill(*message);
    return message;
  };
}

void SetVideoResolution(kc::vorel::IncomingVideoQualtityStatistics_VideoResolution* resolution)
{
  resolution->set_width(1280);
  resolution->set_height(720);
}

const GoldenCase kCases[] = {
    // Conventions and the common header.
    {"EmptyEvent", Make<kc::AccountCreation>([](auto&) {}), "", ""},
    {"EventWithEmptyHeader", Make<kc::AccountCreation>([](auto& m) { m.mutable_generic_information(); }), "0a00",
     R"(1: "")"},
    {"EmptyHeader", Make<kc::GenericCoreData>([](auto&) {}), "", ""},
    {"HeaderOsOnly", Make<kc::GenericCoreData>([](auto& m) { m.set_os(kc::GenericCoreData::OSX); }), "2803", "5: 3"},
    {"WorkingModePacked", Make<kc::GenericCoreData_KXVersionType>([](auto& m) {
       m.add_working_mode(kc::GenericCoreData_KXVersionType::UNKNOWN);
       m.add_working_mode(kc::GenericCoreData_KXVersionType::CTC_SOS);
     }),
     "2a020001", R"(5: "\000\001")"},
    {"SessionIdZero", Make<kc::KxSessionCoreData>([](auto& m) { m.set_session_id(0); }), "", ""},
    {"SessionId300", Make<kc::KxSessionCoreData>([](auto& m) { m.set_session_id(300); }), "08ac02", "1: 300"},

    // Access controls and account events.
    {"AccountCreatedWithId", Make<kc::AccountCreation>([](auto& m) {
       m.set_new_account_id(300);
       m.set_creation_result(kc::AccountCreation::CR_Successful);
     }),
     "28ac02", "5: 300"},
    {"AccountCreationFailed",
     Make<kc::AccountCreation>([](auto& m) { m.set_creation_result(kc::AccountCreation::CR_Error); }), "3001", "6: 1"},
    {"AccessControlsAllDefaults", Make<kc::AccessControls>([](auto& m) {
       m.set_access_control_type(kc::AccessControls::Type_FullAccess);
       m.set_execute_scripts(kc::AccessControls::Allowed);
     }),
     "", ""},
    {"SessionHoldsDefaultAccessControls",
     Make<kc::SessionStatistics>([](auto& m) { m.mutable_access_controls_outgoing(); }), "9a0800", R"(131: "")"},
    {"LoginEventThreeSyncItems", Make<kc::AccountLoginStatisticsEvent>([](auto& m) {
       m.set_login_state(kc::AccountLoginStatisticsEvent::LS_Finished);
       m.add_sync_items()->set_item_type(kc::AccountLoginStatisticsEvent::IT_Groups);
       m.add_sync_items()->set_item_type(kc::AccountLoginStatisticsEvent::IT_Computers);
       m.add_sync_items()->set_item_type(kc::AccountLoginStatisticsEvent::IT_Contacts);
     }),
     "1001 1a00 1a020801 1a020802", R"(2: 1 3: "" 3 { 1: 1 } 3 { 1: 2 })"},
    {"ErrorCodeNegativeId", Make<kc::AccountLoginStatisticsEvent_ErrorCode>([](auto& m) { m.set_error_id(-1); }),
     "08 ffffffffffffffffff01", "1: 18446744073709551615"},

    // Application start and behavioural analytics.
    {"ApplicationStartZeroEnums", Make<kc::ApplicationStartStatistics>([](auto& m) {
       m.set_user_interface(kc::ApplicationStartStatistics::KX12);
       m.set_buddywindow_dockstate(kc::ApplicationStartStatistics::Unknown);
       m.mutable_generic_information();
     }),
     "0a00", R"(1: "")"},
    {"AnalyticsEventTypeNone", Make<kc::BehavioralAnalyticsData>([](auto& m) {
       m.set_protocol_version("1");
       m.set_event_type(kc::BehavioralAnalyticsData::None);
       m.set_user_id("");
     }),
     "0a0131", R"(1: "1")"},

    // Audio endpoints and hole punching.
    {"RequestedPortsPacked", Make<kc::connection::HolepunchingData>([](auto& m) {
       m.add_requested_ports(5938);
       m.add_requested_ports(5939);
     }),
     "22 04 b22e b32e", R"(4: "\262.\263.")"},
    {"PartnerPorts", Make<kc::connection::HolepunchingData>([](auto& m) { m.add_partner_ports(1000); }), "3202e807",
     R"(6: "\350\007")"},
    {"OnlyIpv6Procedure",
     Make<kc::connection::UdpHolePunching>([](auto& m) { m.mutable_ipv6_data()->set_uses_ipv6(true); }), "42027801",
     "8 { 15: 1 }"},
    {"FinalResultConnected", Make<kc::connection::HolepunchingData>([](auto& m) {
       m.set_final_result(kc::connection::HolepunchingData::HR_Connected);
       m.set_final_state("SendPossible");
     }),
     "6007 720c 53656e64506f737369626c65", R"(12: 7 14: "SendPossible")"},

    // Session statistics.
    {"SessionTypeMeeting",
     Make<kc::SessionStatistics>([](auto& m) { m.set_session_type(kc::SessionStatistics::Meeting); }), "880209",
     "33: 9"},
    {"SessionHeaderIsField129", Make<kc::SessionStatistics>([](auto& m) { m.mutable_generic_information(); }), "8a0800",
     R"(129: "")"},
    {"OsVersionLinux",
     Make<kc::SessionStatistics>([](auto& m) { m.set_os_version(kc::SessionStatistics::OSVersion_Linux); }), "58808002",
     "11: 32768"},
    {"NewerEndSessionReason", Make<kc::SessionStatistics>([](auto& m) {
       m.set_end_session_reason(static_cast<kc::SessionStatistics::EndSessionReasonType>(34));
     }),
     "e80422", "77: 34"},

    // Start and version events.
    {"TimeDifferenceMinus60", Make<kc::KXStartStatistics>([](auto& m) { m.set_time_difference(-60); }), "7877",
     "15: 119"},
    {"TimeDifferencePlus60", Make<kc::KXStartStatistics>([](auto& m) { m.set_time_difference(60); }), "7878",
     "15: 120"},
    {"StartHeaderIsField7", Make<kc::KXStartStatistics>([](auto& m) { m.mutable_generic_information(); }), "3a00",
     R"(7: "")"},
    {"SystemMobilityStatic",
     Make<kc::KXStartStatistics>([](auto& m) { m.set_system_mobility(kc::KXStartStatistics::Static); }), "", ""},
    {"VersionChangedHeaderOnly", Make<kc::KXVersionChanged>([](auto& m) { m.mutable_generic_information(); }), "0a00",
     R"(1: "")"},

    // Network quality and route selection.
    {"LossZeroNotWritten", Make<kc::NetQualityPing>([](auto& m) {
       m.set_loss_outgoing(statisticsevents::SchemaFloat::FromDouble(0.0));
       m.set_loss_incoming(statisticsevents::SchemaFloat::FromDouble(-0.0));
       m.set_ip_version(kc::NetQualityPing::IPv4);
     }),
     "", ""},
    {"LossNaNWritten", Make<kc::NetQualityPing>([](auto& m) {
       m.set_loss_outgoing(statisticsevents::SchemaFloat::FromDouble(std::numeric_limits<double>::quiet_NaN()));
       m.set_loss_incoming(statisticsevents::SchemaFloat::FromDouble(std::numeric_limits<double>::quiet_NaN()));
     }),
     "3d0000c07f 450000c07f", "7: 0x7fc00000 8: 0x7fc00000"},
    {"LossTwelveAndAHalf",
     Make<kc::NetQualityPing>([](auto& m) { m.set_loss_outgoing(statisticsevents::SchemaFloat::FromDouble(12.5)); }),
     "3d00004841", "7: 0x41480000"},
    {"LossNarrowedToFloat",
     Make<kc::WormholeSelection>([](auto& m) { m.set_loss_incoming(statisticsevents::SchemaFloat::FromDouble(0.1)); }),
     "45cdcccc3d", "8: 0x3dcccccd"},
    {"Switched", Make<kc::WormholeSelection>([](auto& m) { m.set_switched(true); }), "6001", "12: 1"},

    // Feature usage events.
    {"FiletransferWithoutSize", Make<sc::Filetransfer>([](auto& m) {
       m.set_duration_ms(1500);
       m.set_result(sc::Filetransfer::TR_FileFinished);
       m.set_transfer_type(sc::Filetransfer::TT_Kind2);
     }),
     "10dc0b 1801 2802", "2: 1500 3: 1 5: 2"},
    {"IntroscreenInsiderChangelog",
     Make<kc::Introscreen>([](auto& m) { m.set_intro_type(kc::Introscreen::IT_Type1InsiderChangelog); }), "1003",
     "2: 3"},
    {"ReportedStatesPacked", Make<kc::ImageRenderingStatistics>([](auto& m) {
       m.add_reported_states(kc::ImageRenderingStatistics::RS_Input1);
       m.add_reported_states(kc::ImageRenderingStatistics::RS_Input5OrOther);
       m.add_reported_states(kc::ImageRenderingStatistics::RS_Input8);
     }),
     "5a03 000407", R"(11: "\000\004\007")"},
    {"OneResolutionStream", Make<kc::vorel::IncomingVideoQualtityStatistics>([](auto& m) {
       SetVideoResolution(m.mutable_highest_resolution());
       m.set_highest_resolution_seconds(10);
       m.mutable_lowest_resolution();
       SetVideoResolution(m.mutable_longest_resolution());
       m.set_longest_resolution_seconds(10);
       SetVideoResolution(m.mutable_average_resolution());
     }),
     "3206 08800a10d005 380a 4200 5206 08800a10d005 580a 6206 08800a10d005",
     R"(6 { 1: 1280 2: 720 } 7: 10 8: "" 10 { 1: 1280 2: 720 } 11: 10 12 { 1: 1280 2: 720 })"},

    // Legacy proto2 authentication records: has-bits decide what is written.
    {"LoginInitiatorDefaultSetExplicitly", Make<ks::AuthenticationInfosClient>([](auto& m) {
       m.set_login_initiator(ks::AuthenticationInfosClient::LI_Value1);
     }),
     "2801", "5: 1"},
    {"FreshClientRecord", Make<ks::AuthenticationInfosClient>([](auto&) {}), "", ""},
    {"ZeroWrittenWhenSet", Make<ks::AuthenticationInfosClient>([](auto& m) { m.set_partner_id(0); }), "1800", "3: 0"},
    {"CompatibilityValueTwoByteTag",
     Make<ks::AuthenticationInfosClient>([](auto& m) { m.set_compatibility_value(95); }), "9001 5f", "18: 95"},
    {"ConnectionFlagsTwoByteTag",
     Make<ks::AuthenticationInfosClient>([](auto& m) { m.set_connection_flags(std::string("\x01", 1)); }), "aa01 01 01",
     R"(21: "\001")"},
    {"TryTypesUnpacked", Make<ks::AuthenticationInfosServer>([](auto& m) {
       m.add_try_types(ks::ATT_Value3);
       m.add_try_types(ks::ATT_Value4);
     }),
     "3803 3804", "7: 3 7: 4"},
    {"Value5MinusOne", Make<ks::AuthenticationInfosServer>([](auto& m) { m.set_value_5(-1); }),
     "28 ffffffffffffffffff01", "5: 18446744073709551615"},
    {"TwoAttempts", Make<ks::AuthenticationInfosServer>([](auto& m) {
       m.add_tries()->set_try_type(ks::ATT_Value1);
       m.add_tries()->set_try_type(ks::ATT_Value2);
     }),
     "3202 0801 3202 0802", "6 { 1: 1 } 6 { 1: 2 }"},

    // Legacy user-interface, settings and whiteboard records.
    {"GraphicsOneMonitorAsGroup", Make<ks::GraphicsStatistics>([](auto& m) {
       auto* monitor = m.add_monitor_resolutions();
       monitor->set_width(1920);
       monitor->set_height(1080);
       monitor->set_bits_per_pixel(32);
       m.mutable_generic_information();
     }),
     "0b 08800f 10b808 1820 0c 1a00", R"(1 { 1: 1920 2: 1080 3: 32 } 3: "")"},
    {"GraphicsMonitorsBeforeAdapters", Make<ks::GraphicsStatistics>([](auto& m) {
       m.mutable_generic_information();
       auto* adapter = m.add_graphic_adapter();
       adapter->set_title("GPU");
       adapter->set_vendor_id(4098);
       m.add_monitor_resolutions()->set_width(800);
     }),
     "0b 08a006 0c 13 0a03475055 108220 14 1a00", R"(1 { 1: 800 } 2 { 1: "GPU" 2: 4098 } 3: "")"},
    {"PhysicalDpiZeroStillWritten",
     Make<ks::GraphicsStatistics>([](auto& m) { m.add_monitor_resolutions()->set_physical_dpi(0.0F); }),
     "0b 2500000000 0c", "1 { 4: 0x00000000 }"},
    {"VariantSint32MinusOne", Make<ks::SettingsStatistics>([](auto& m) { m.add_settings()->set_sint32_value(-1); }),
     "1202 2801", "2 { 5: 1 }"},
    {"VariantListsUnpacked", Make<ks::SettingsStatistics_Variant>([](auto& m) {
       m.add_sint32_values(-1);
       m.add_sint32_values(1);
       m.add_sint64_values(-2);
       m.add_bool_values(true);
       m.set_double_value(1.5);
     }),
     "39000000000000f83f 5001 5002 5803 6001", "7: 0x3ff8000000000000 10: 1 10: 2 11: 3 12: 1"},
    {"ButtonIdIsAPlainNumber", Make<ks::KXButtonStatistics>([](auto& m) { m.set_button_id(200); }), "30c801", "6: 200"},
    {"ManagerKindSetExplicitly",
     Make<ks::KXManagerStatistics>([](auto& m) { m.set_kind(ks::KXManagerStatistics::K_Value1); }), "1001", "2: 1"},
    {"FreshManagerRecord", Make<ks::KXManagerStatistics>([](auto&) {}), "", ""},
    {"WhiteboardToolsPacked", Make<ks::WhiteboardSession>([](auto& m) {
       m.add_tools(ks::WhiteboardSession::T_Value3);
       m.add_tools(ks::WhiteboardSession::T_Value3);
       m.add_tools(ks::WhiteboardSession::T_Value8);
     }),
     "1a03 030308", R"(3: "\003\003\010")"},
    {"WhiteboardNoTool", Make<ks::WhiteboardSession>([](auto& m) { m.set_start_time("2020-01-02T03:04:05"); }),
     "0a13 323032302d30312d30325430333a30343a3035", R"(1: "2020-01-02T03:04:05")"},
    {"FontSize60", Make<ks::WhiteboardSession>([](auto& m) { m.add_font_sizes(60); }), "2a01 3c", R"(5: "<")"},
};

class GoldenBytesTest : public testing::TestWithParam<GoldenCase>
{
protected:
  static std::string ExpectedBytes()
  {
    const auto bytes = zeliotest::BytesFromHex(GetParam().hex);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_P(GoldenBytesTest, SerializesToTheBytes)
{
  const auto message = GetParam().build();
  const std::string bytes = zeliotest::Serialized(*message);
  EXPECT_EQ(ToHex(ExpectedBytes()), ToHex(bytes));
  EXPECT_EQ(bytes.size(), message->ByteSizeLong());
}

TEST_P(GoldenBytesTest, ProtocDecodesTheBytes)
{
  EXPECT_EQ(std::string(GetParam().decoded), zeliotest::DecodeRaw(ExpectedBytes()));
}

TEST_P(GoldenBytesTest, ParsesBackToTheBytes)
{
  const auto prototype = GetParam().build();
  std::unique_ptr<MessageLite> parsed(prototype->New());
  ASSERT_TRUE(parsed->ParseFromString(ExpectedBytes()));
  EXPECT_EQ(ToHex(ExpectedBytes()), ToHex(zeliotest::Serialized(*parsed)));
}

INSTANTIATE_TEST_SUITE_P(Schema, GoldenBytesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace GoldenBytesTests

using namespace GoldenBytesTests;
