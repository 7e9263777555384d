// What the proto3 schema relies on beyond single golden cases: open enums, UTF-8 checks, reserved
// numbers kept as unknown data, type names of lite messages, full files with descriptors and lite
// files without.
#include "Core/StatisticsEvents/Runtime/SchemaRuntime.h"
#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "TestSupport/Hex.h"

#include "StatisticsEvents/KX/Common/AccessControls.pb.h"
#include "StatisticsEvents/KX/Common/AccountLoginStatistics.pb.h"
#include "StatisticsEvents/KX/Common/AudioEndpointPairUsage.pb.h"
#include "StatisticsEvents/KX/Common/BehavioralAnalyticsData.pb.h"
#include "StatisticsEvents/KX/Common/Connection/UdpHolePunching.pb.h"
#include "StatisticsEvents/KX/Common/Filetransfer.pb.h"
#include "StatisticsEvents/KX/Common/GenericCoreData.pb.h"
#include "StatisticsEvents/KX/Common/ImageRenderingStatistics.pb.h"
#include "StatisticsEvents/KX/Common/Introscreen.pb.h"
#include "StatisticsEvents/KX/Common/KxSessionCoreData.pb.h"
#include "StatisticsEvents/KX/Common/NetQualityPing.pb.h"
#include "StatisticsEvents/KX/Common/SessionStatistics.pb.h"
#include "StatisticsEvents/KX/Common/Vorel/IncomingVideoQualtityStatistics.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Proto3BehaviourTests
{

namespace kc = statisticsevents::kx::common;
using google::protobuf::Message;
using zeliotest::BytesFromHex;
using zeliotest::Serialized;
using zeliotest::ToHex;

std::string Bytes(const std::string& hex)
{
  const auto bytes = BytesFromHex(hex);
  return std::string(bytes.begin(), bytes.end());
}

static_assert(std::is_base_of_v<Message, kc::GenericCoreData>);
static_assert(std::is_base_of_v<Message, kc::AccessControls>);
static_assert(std::is_base_of_v<Message, kc::SessionStatistics>);
static_assert(!std::is_base_of_v<Message, kc::KxSessionCoreData>);
static_assert(!std::is_base_of_v<Message, kc::AccountLoginStatisticsEvent>);
static_assert(!std::is_base_of_v<Message, kc::connection::UdpHolePunching>);
static_assert(!std::is_base_of_v<Message, statisticsevents::common::Filetransfer>);

TEST(SchemaRuntimeTest, LinkedLibraryMatchesTheHeaders)
{
  statisticsevents::SchemaRuntime::VerifyVersion();
  EXPECT_EQ(GOOGLE_PROTOBUF_VERSION, statisticsevents::SchemaRuntime::HeaderVersion());
}

TEST(Proto3EnumTest, ValuesOutsideTheEnumSurviveAParseAndAWrite)
{
  kc::SessionStatistics session;
  ASSERT_TRUE(session.ParseFromString(Bytes("e80422 5863")));
  EXPECT_EQ(34, session.end_session_reason());
  EXPECT_EQ(99, session.os_version());
  EXPECT_TRUE(session.GetReflection()->GetUnknownFields(session).empty());
  EXPECT_EQ("5863e80422", ToHex(Serialized(session)));

  kc::ImageRenderingStatistics rendering;
  ASSERT_TRUE(rendering.ParseFromString(Bytes("5a02 0409 1863")));
  ASSERT_EQ(2, rendering.reported_states_size());
  EXPECT_EQ(9, rendering.reported_states(1));
  EXPECT_EQ(99, rendering.session_type());
}

TEST(Proto3ReservedTest, ReservedNumbersAreKeptAsUnknownFieldsAndWrittenBack)
{
  kc::GenericCoreData header;
  ASSERT_TRUE(header.ParseFromString(Bytes("2001 2803 5805")));
  EXPECT_EQ(kc::GenericCoreData::OSX, header.os());
  const auto& unknown = header.GetReflection()->GetUnknownFields(header);
  ASSERT_EQ(2, unknown.field_count());
  EXPECT_EQ(4, unknown.field(0).number());
  EXPECT_EQ(11, unknown.field(1).number());
  EXPECT_EQ("280320015805", ToHex(Serialized(header)));

  kc::SessionStatistics session;
  ASSERT_TRUE(session.ParseFromString(Bytes("e80101 880209")));
  EXPECT_EQ(kc::SessionStatistics::Meeting, session.session_type());
  EXPECT_EQ("880209e80101", ToHex(Serialized(session)));
}

// Collects what the protobuf runtime logs while it lives.
class ProtobufLogCapture
{
public:
  ProtobufLogCapture()
  {
    s_Lines.clear();
    m_Previous = google::protobuf::SetLogHandler(&Handle);
  }
  ~ProtobufLogCapture() { google::protobuf::SetLogHandler(m_Previous); }
  const std::vector<std::string>& Lines() const { return s_Lines; }

private:
  static void Handle(google::protobuf::LogLevel, const char*, int, const std::string& message)
  {
    s_Lines.push_back(message);
  }
  static inline std::vector<std::string> s_Lines;
  google::protobuf::LogHandler* m_Previous = nullptr;
};

TEST(Proto3Utf8Test, InvalidTextIsLoggedAndWrittenButFailsTheParse)
{
  ProtobufLogCapture log;
  kc::BehavioralAnalyticsData analytics;
  analytics.set_event_action("\xff");
  EXPECT_EQ("820101ff", ToHex(Serialized(analytics)));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(std::string::npos,
            log.Lines().back().find("statisticsevents.kx.common.BehavioralAnalyticsData.event_action"));

  kc::BehavioralAnalyticsData parsed;
  EXPECT_FALSE(parsed.ParseFromString(Bytes("820101ff")));
  kc::NetQualityPing ping;
  EXPECT_FALSE(ping.ParseFromString(Bytes("1a01ff")));
  kc::GenericCoreData header;
  EXPECT_FALSE(header.ParseFromString(Bytes("4a01ff")));
  EXPECT_TRUE(header.ParseFromString(Bytes("4a02c3bc")));
  EXPECT_EQ("\xc3\xbc", header.os_language());
}

TEST(Proto3SubMessageTest, AbsentSubMessageReadsAsTheDefaultInstance)
{
  kc::SessionStatistics session;
  EXPECT_FALSE(session.has_generic_information());
  EXPECT_EQ(&kc::GenericCoreData::default_instance(), &session.generic_information());
  EXPECT_EQ(&kc::AccessControls::default_instance(), &session.access_controls_incoming());
  session.mutable_generic_information()->set_os(kc::GenericCoreData::OSX);
  EXPECT_EQ("8a08022803", ToHex(Serialized(session)));
}

TEST(Proto3TypeNamesTest, LiteMessagesNameTheirFullDottedType)
{
  const std::pair<std::string, std::string> names[] = {
      {"statisticsevents.kx.common.AccountLoginStatisticsEvent.ErrorCode",
       kc::AccountLoginStatisticsEvent::ErrorCode().GetTypeName()},
      {"statisticsevents.kx.common.AccountLoginStatisticsEvent.SyncItemData",
       kc::AccountLoginStatisticsEvent_SyncItemData().GetTypeName()},
      {"statisticsevents.kx.common.connection.UdpHolePunching", kc::connection::UdpHolePunching().GetTypeName()},
      {"statisticsevents.kx.common.connection.HolepunchingData", kc::connection::HolepunchingData().GetTypeName()},
      {"statisticsevents.kx.common.KxSessionCoreData", kc::KxSessionCoreData().GetTypeName()},
      {"statisticsevents.kx.common.AudioEndpointPairUsage", kc::AudioEndpointPairUsage().GetTypeName()},
      {"statisticsevents.kx.common.NetQualityPing", kc::NetQualityPing().GetTypeName()},
      {"statisticsevents.common.Filetransfer", statisticsevents::common::Filetransfer().GetTypeName()},
      {"statisticsevents.kx.common.Introscreen", kc::Introscreen().GetTypeName()},
      {"statisticsevents.kx.common.ImageRenderingStatistics.Dimension",
       kc::ImageRenderingStatistics::Dimension().GetTypeName()},
      {"statisticsevents.kx.common.vorel.IncomingVideoQualtityStatistics.VideoResolution",
       kc::vorel::IncomingVideoQualtityStatistics_VideoResolution().GetTypeName()},
  };
  for (const auto& [expected, actual] : names)
    EXPECT_EQ(expected, actual);
}

TEST(Proto3DescriptorTest, OnlyFullFilesKeepDescriptorsInTheProgram)
{
  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
  // Referencing a class links its file; the lite ones register nothing.
  EXPECT_EQ(kc::AccessControls::descriptor(), pool->FindMessageTypeByName("statisticsevents.kx.common.AccessControls"));
  for (const char* full : {"StatisticsEvents/Options.proto", "StatisticsEvents/KX/Common/GenericCoreData.proto",
                           "StatisticsEvents/KX/Common/SessionStatistics.proto",
                           "StatisticsEvents/KX/Common/BehavioralAnalyticsData.proto"})
    EXPECT_NE(nullptr, pool->FindFileByName(full)) << full;
  for (const char* lite :
       {"StatisticsEvents/KX/Common/KxSessionCoreData.proto", "StatisticsEvents/KX/Common/NetQualityPing.proto",
        "StatisticsEvents/KX/Common/Connection/UdpHolePunching.proto",
        "StatisticsEvents/KX/Common/AuthenticationInfosClient.proto"})
    EXPECT_EQ(nullptr, pool->FindFileByName(lite)) << lite;
  EXPECT_EQ("proto3", std::string(kc::GenericCoreData::descriptor()->file()->SyntaxName(
                          kc::GenericCoreData::descriptor()->file()->syntax())));
}

} // namespace Proto3BehaviourTests

using namespace Proto3BehaviourTests;
