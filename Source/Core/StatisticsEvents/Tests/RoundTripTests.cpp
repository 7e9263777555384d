// Every message of the schema, filled in every field through protoc's own descriptors (a dynamic
// message), must pass through the generated class unchanged; so must a field the class does not
// know. The table is checked against the descriptor set, so a message added later without a row
// fails here.
#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "TestSupport/Hex.h"

#include "StatisticsEvents/KX/Common/AccessControls.pb.h"
#include "StatisticsEvents/KX/Common/AccountCreation.pb.h"
#include "StatisticsEvents/KX/Common/AccountLoginStatistics.pb.h"
#include "StatisticsEvents/KX/Common/ApplicationStartStatistics.pb.h"
#include "StatisticsEvents/KX/Common/AudioEndpointPairUsage.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationInfosClient.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationInfosServer.pb.h"
#include "StatisticsEvents/KX/Common/AuthenticationTryServer.pb.h"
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
#include "StatisticsEvents/KX/Common/MessageLayerDialogBoxes.pb.h"
#include "StatisticsEvents/KX/Common/NetQualityPing.pb.h"
#include "StatisticsEvents/KX/Common/SessionStatistics.pb.h"
#include "StatisticsEvents/KX/Common/SettingsStatistics.pb.h"
#include "StatisticsEvents/KX/Common/Vorel/IncomingVideoQualtityStatistics.pb.h"
#include "StatisticsEvents/KX/Common/WhiteboardSession.pb.h"
#include "StatisticsEvents/KX/Common/WormholeSelection.pb.h"
#include "StatisticsEvents/Options.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace RoundTripTests
{

namespace kc = statisticsevents::kx::common;
namespace ks = kxstatisticsevents;
using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageLite;
using zeliotest::ToHex;

struct Row
{
  const char* typeName;
  const MessageLite* prototype;
};

void PrintTo(const Row& row, std::ostream* out)
{
  *out << row.typeName;
}

const Row kRows[] = {
    {"KxMessageOptions", &KxMessageOptions::default_instance()},
    {"KxFieldOptions", &KxFieldOptions::default_instance()},
    {"statisticsevents.kx.common.GenericCoreData", &kc::GenericCoreData::default_instance()},
    {"statisticsevents.kx.common.GenericCoreData.KXVersionType",
     &kc::GenericCoreData_KXVersionType::default_instance()},
    {"statisticsevents.kx.common.KxSessionCoreData", &kc::KxSessionCoreData::default_instance()},
    {"statisticsevents.kx.common.AccessControls", &kc::AccessControls::default_instance()},
    {"statisticsevents.kx.common.AccountCreation", &kc::AccountCreation::default_instance()},
    {"statisticsevents.kx.common.AccountLoginStatisticsEvent", &kc::AccountLoginStatisticsEvent::default_instance()},
    {"statisticsevents.kx.common.AccountLoginStatisticsEvent.SyncItemData",
     &kc::AccountLoginStatisticsEvent_SyncItemData::default_instance()},
    {"statisticsevents.kx.common.AccountLoginStatisticsEvent.ErrorCode",
     &kc::AccountLoginStatisticsEvent_ErrorCode::default_instance()},
    {"statisticsevents.kx.common.ApplicationStartStatistics", &kc::ApplicationStartStatistics::default_instance()},
    {"statisticsevents.kx.common.BehavioralAnalyticsData", &kc::BehavioralAnalyticsData::default_instance()},
    {"statisticsevents.kx.common.AudioEndpointPairUsage", &kc::AudioEndpointPairUsage::default_instance()},
    {"statisticsevents.kx.common.connection.UdpHolePunching", &kc::connection::UdpHolePunching::default_instance()},
    {"statisticsevents.kx.common.connection.HolepunchingData", &kc::connection::HolepunchingData::default_instance()},
    {"statisticsevents.kx.common.SessionStatistics", &kc::SessionStatistics::default_instance()},
    {"statisticsevents.kx.common.KXStartStatistics", &kc::KXStartStatistics::default_instance()},
    {"statisticsevents.kx.common.KXVersionChanged", &kc::KXVersionChanged::default_instance()},
    {"statisticsevents.kx.common.NetQualityPing", &kc::NetQualityPing::default_instance()},
    {"statisticsevents.kx.common.WormholeSelection", &kc::WormholeSelection::default_instance()},
    {"statisticsevents.common.Filetransfer", &statisticsevents::common::Filetransfer::default_instance()},
    {"statisticsevents.kx.common.Introscreen", &kc::Introscreen::default_instance()},
    {"statisticsevents.kx.common.ImageRenderingStatistics", &kc::ImageRenderingStatistics::default_instance()},
    {"statisticsevents.kx.common.ImageRenderingStatistics.Dimension",
     &kc::ImageRenderingStatistics_Dimension::default_instance()},
    {"statisticsevents.kx.common.vorel.IncomingVideoQualtityStatistics",
     &kc::vorel::IncomingVideoQualtityStatistics::default_instance()},
    {"statisticsevents.kx.common.vorel.IncomingVideoQualtityStatistics.VideoResolution",
     &kc::vorel::IncomingVideoQualtityStatistics_VideoResolution::default_instance()},
    {"kxstatisticsevents.AuthenticationInfosClient", &ks::AuthenticationInfosClient::default_instance()},
    {"kxstatisticsevents.AuthenticationInfosServer", &ks::AuthenticationInfosServer::default_instance()},
    {"kxstatisticsevents.AuthenticationTryServer", &ks::AuthenticationTryServer::default_instance()},
    {"kxstatisticsevents.GraphicsStatistics", &ks::GraphicsStatistics::default_instance()},
    {"kxstatisticsevents.GraphicsStatistics.Monitor_Resolutions",
     &ks::GraphicsStatistics_Monitor_Resolutions::default_instance()},
    {"kxstatisticsevents.GraphicsStatistics.Graphic_Adapter",
     &ks::GraphicsStatistics_Graphic_Adapter::default_instance()},
    {"kxstatisticsevents.MessageLayerDialogBoxes", &ks::MessageLayerDialogBoxes::default_instance()},
    {"kxstatisticsevents.MessageLayerDialogBoxes.Button", &ks::MessageLayerDialogBoxes_Button::default_instance()},
    {"kxstatisticsevents.SettingsStatistics", &ks::SettingsStatistics::default_instance()},
    {"kxstatisticsevents.SettingsStatistics.Variant", &ks::SettingsStatistics_Variant::default_instance()},
    {"kxstatisticsevents.KXButtonStatistics", &ks::KXButtonStatistics::default_instance()},
    {"kxstatisticsevents.KXManagerStatistics", &ks::KXManagerStatistics::default_instance()},
    {"kxstatisticsevents.WhiteboardSession", &ks::WhiteboardSession::default_instance()},
};

// A value for every field that no default equals: negative numbers where the type allows them,
// the last value of each enum, text with non-ASCII letters, bytes that are not text; two elements
// in every list.
void FillEveryField(Message& message)
{
  const auto* reflection = message.GetReflection();
  const Descriptor* descriptor = message.GetDescriptor();
  for (int f = 0; f < descriptor->field_count(); ++f)
  {
    const FieldDescriptor* field = descriptor->field(f);
    const int count = field->is_repeated() ? 2 : 1;
    for (int i = 0; i < count; ++i)
    {
      const int seed = field->number() * 10 + i + 1;
      const bool repeated = field->is_repeated();
      switch (field->cpp_type())
      {
      case FieldDescriptor::CPPTYPE_INT32:
        repeated ? reflection->AddInt32(&message, field, -seed) : reflection->SetInt32(&message, field, -seed);
        break;
      case FieldDescriptor::CPPTYPE_INT64:
        repeated ? reflection->AddInt64(&message, field, -seed * 10000000000LL)
                 : reflection->SetInt64(&message, field, -seed * 10000000000LL);
        break;
      case FieldDescriptor::CPPTYPE_UINT32:
        repeated ? reflection->AddUInt32(&message, field, 4000000000U - seed)
                 : reflection->SetUInt32(&message, field, 4000000000U - seed);
        break;
      case FieldDescriptor::CPPTYPE_UINT64:
        repeated ? reflection->AddUInt64(&message, field, (1ULL << 60) + seed)
                 : reflection->SetUInt64(&message, field, (1ULL << 60) + seed);
        break;
      case FieldDescriptor::CPPTYPE_DOUBLE:
        repeated ? reflection->AddDouble(&message, field, seed + 0.25)
                 : reflection->SetDouble(&message, field, seed + 0.25);
        break;
      case FieldDescriptor::CPPTYPE_FLOAT:
        repeated ? reflection->AddFloat(&message, field, seed + 0.5F)
                 : reflection->SetFloat(&message, field, seed + 0.5F);
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        repeated ? reflection->AddBool(&message, field, i == 0) : reflection->SetBool(&message, field, true);
        break;
      case FieldDescriptor::CPPTYPE_ENUM:
      {
        const auto* values = field->enum_type();
        const auto* value = values->value(values->value_count() - 1 - i);
        repeated ? reflection->AddEnum(&message, field, value) : reflection->SetEnum(&message, field, value);
        break;
      }
      case FieldDescriptor::CPPTYPE_STRING:
      {
        const std::string text = field->type() == FieldDescriptor::TYPE_BYTES
                                     ? std::string("\x00\xff\x80", 3) + std::to_string(seed)
                                     : "Gr\xc3\xbc\xc3\x9f" + std::to_string(seed);
        repeated ? reflection->AddString(&message, field, text) : reflection->SetString(&message, field, text);
        break;
      }
      case FieldDescriptor::CPPTYPE_MESSAGE:
        FillEveryField(repeated ? *reflection->AddMessage(&message, field)
                                : *reflection->MutableMessage(&message, field));
        break;
      }
    }
  }
}

class RoundTripTest : public testing::TestWithParam<Row>
{
protected:
  std::unique_ptr<Message> Filled() const
  {
    const Descriptor* descriptor = zeliotest::SchemaPool().FindMessageTypeByName(GetParam().typeName);
    EXPECT_NE(nullptr, descriptor) << GetParam().typeName;
    if (descriptor == nullptr)
      return nullptr;
    std::unique_ptr<Message> message(m_Factory.GetPrototype(descriptor)->New());
    FillEveryField(*message);
    std::vector<const FieldDescriptor*> set;
    message->GetReflection()->ListFields(*message, &set);
    EXPECT_EQ(descriptor->field_count(), static_cast<int>(set.size()));
    return message;
  }

  mutable google::protobuf::DynamicMessageFactory m_Factory;
};

TEST_P(RoundTripTest, EveryFieldPassesThroughTheGeneratedClass)
{
  const auto filled = Filled();
  ASSERT_NE(nullptr, filled);
  const std::string bytes = zeliotest::Serialized(*filled);
  std::unique_ptr<MessageLite> generated(GetParam().prototype->New());
  ASSERT_TRUE(generated->ParseFromString(bytes));
  EXPECT_EQ(GetParam().typeName, generated->GetTypeName());
  EXPECT_EQ(bytes.size(), generated->ByteSizeLong());
  const std::string written = zeliotest::Serialized(*generated);
  EXPECT_EQ(ToHex(bytes), ToHex(written));

  std::unique_ptr<Message> back(filled->New());
  ASSERT_TRUE(back->ParseFromString(written));
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*filled, *back));

  // Copy and clear, as senders that keep one record do.
  std::unique_ptr<MessageLite> copy(GetParam().prototype->New());
  copy->CheckTypeAndMergeFrom(*generated);
  EXPECT_EQ(ToHex(bytes), ToHex(zeliotest::Serialized(*copy)));
  copy->Clear();
  EXPECT_EQ("", ToHex(zeliotest::Serialized(*copy)));
}

TEST_P(RoundTripTest, UnknownFieldIsWrittenBackUnchanged)
{
  const auto filled = Filled();
  ASSERT_NE(nullptr, filled);
  // Field 1000, length-delimited, and field 1001 as a varint: numbers no message of the schema uses.
  const std::string unknown = "\xc2\x3e\x03"
                              "abc"
                              "\xc8\x3e\x2a";
  const std::string bytes = zeliotest::Serialized(*filled) + unknown;
  std::unique_ptr<MessageLite> generated(GetParam().prototype->New());
  ASSERT_TRUE(generated->ParseFromString(bytes));
  EXPECT_EQ(ToHex(bytes), ToHex(zeliotest::Serialized(*generated)));

  std::unique_ptr<MessageLite> onlyUnknown(GetParam().prototype->New());
  ASSERT_TRUE(onlyUnknown->ParseFromString(unknown));
  EXPECT_EQ(ToHex(unknown), ToHex(zeliotest::Serialized(*onlyUnknown)));
}

INSTANTIATE_TEST_SUITE_P(Schema, RoundTripTest, testing::ValuesIn(kRows), [](const testing::TestParamInfo<Row>& info) {
  std::string name = info.param.typeName;
  for (char& c : name)
    if (c == '.')
      c = '_';
  return name;
});

void CollectMessages(const Descriptor* message, std::set<std::string>& names)
{
  names.insert(message->full_name());
  for (int i = 0; i < message->nested_type_count(); ++i)
    CollectMessages(message->nested_type(i), names);
}

TEST(RoundTripTableTest, CoversEveryMessageOfTheSchema)
{
  std::set<std::string> inSchema;
  for (const std::string& name : zeliotest::SchemaFileNames())
  {
    const auto* file = zeliotest::SchemaPool().FindFileByName(name);
    ASSERT_NE(nullptr, file) << name;
    for (int i = 0; i < file->message_type_count(); ++i)
      CollectMessages(file->message_type(i), inSchema);
  }
  std::set<std::string> inTable;
  for (const Row& row : kRows)
    inTable.insert(row.typeName);
  EXPECT_EQ(inSchema, inTable);
}

} // namespace RoundTripTests

using namespace RoundTripTests;
