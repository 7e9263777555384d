// The custom options of the schema, read twice: through the program's generated descriptor pool
// (where Options.proto registered the two extensions), and by python3's google.protobuf from the
// descriptor set protoc wrote. Both must give the option values of the schema's table.
#include "Core/StatisticsEvents/Tests/SchemaTools.h"

#include "StatisticsEvents/KX/Common/AccessControls.pb.h"
#include "StatisticsEvents/KX/Common/AccountCreation.pb.h"
#include "StatisticsEvents/KX/Common/ApplicationStartStatistics.pb.h"
#include "StatisticsEvents/KX/Common/BehavioralAnalyticsData.pb.h"
#include "StatisticsEvents/KX/Common/GenericCoreData.pb.h"
#include "StatisticsEvents/KX/Common/KXStartStatistics.pb.h"
#include "StatisticsEvents/KX/Common/KXVersionChanged.pb.h"
#include "StatisticsEvents/KX/Common/SessionStatistics.pb.h"
#include "StatisticsEvents/KX/Common/WormholeSelection.pb.h"
#include "StatisticsEvents/Options.pb.h"

#include "TestSupport/Hex.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace OptionsTests
{

namespace kc = statisticsevents::kx::common;
using google::protobuf::Descriptor;

// Every annotation of the schema, one line each, names relative to statisticsevents.kx.common.
const char* const kAnnotations[] = {
    "AccessControls: import_only=1",
    "AccountCreation: identifiers=[KX-GUIB-ACC-CREATE] labels=[account,create] owner=[client-statistics] "
    "usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "AccountCreation.new_account_id: identifier=ACCOUNT_ID",
    "ApplicationStartStatistics: identifiers=[KX-APP-START-STAT] labels=[gui,rodazav,start] owner=[client-statistics] "
    "usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "BehavioralAnalyticsData: identifiers=[KX-ALL-BA-STAT] labels=[behavioral_analytics,ga,amplitude] "
    "owner=[client-statistics] usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "BehavioralAnalyticsData.client_id: identifier=OTHER_ID",
    "BehavioralAnalyticsData.experiment_id: identifier=OTHER_ID",
    "BehavioralAnalyticsData.geo_id: identifier=OTHER_ID",
    "BehavioralAnalyticsData.user_id: identifier=OTHER_ID",
    "GenericCoreData: import_only=1",
    "GenericCoreData.KXVersionType: import_only=1",
    "GenericCoreData.account_id: identifier=ACCOUNT_ID",
    "GenericCoreData.account_session_id: identifier=SESSION_ID",
    "GenericCoreData.portwell_id: identifier=DEVICE_ID",
    "GenericCoreData.settings_uuid: identifier=NON_PERSONAL_ID",
    "KXStartStatistics: identifiers=[KX-NET-STRT-STAT,KX-HVB-STRT-STAT] labels=[start] owner=[client-statistics] "
    "usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "KXVersionChanged: identifiers=[KX-NET-VER-CHNG,KX-HVB-VER-CHNG] labels=[version,change] owner=[client-statistics] "
    "usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "SessionStatistics: identifiers=[KX-NET-SESS-STAT] labels=[session] owner=[client-statistics] "
    "usage_type=[USAGE_BEHAVIOUR] product=[BIG_DATA]",
    "SessionStatistics.action_id: identifier=CONNECTION_ID",
    "SessionStatistics.portwell_id: identifier=DEVICE_ID",
    "SessionStatistics.supporter_account_id: identifier=ACCOUNT_ID",
    "WormholeSelection: identifiers=[KX-NET-WH-SEL] labels=[wormhole,logging,meeting] owner=[client-statistics] "
    "usage_type=[MONITORING] product=[ZELIO]",
    "WormholeSelection.action_id: identifier=CONNECTION_ID",
    "WormholeSelection.meeting_guid: identifier=NON_PERSONAL_ID",
};

std::vector<std::string> Expected()
{
  std::vector<std::string> lines(std::begin(kAnnotations), std::end(kAnnotations));
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string RelativeName(const std::string& fullName)
{
  const std::string package = "statisticsevents.kx.common.";
  return fullName.compare(0, package.size(), package) == 0 ? fullName.substr(package.size()) : fullName;
}

template <class Repeated, class Text>
void AppendList(std::string& line, const char* name, const Repeated& values, Text text)
{
  if (values.empty())
    return;
  line += std::string(" ") + name + "=[";
  for (int i = 0; i < values.size(); ++i)
    line += (i ? "," : "") + text(values.Get(i));
  line += "]";
}

void Annotations(const Descriptor* message, std::vector<std::string>& lines)
{
  if (message->options().HasExtension(kxOptions))
  {
    const KxMessageOptions& options = message->options().GetExtension(kxOptions);
    std::string line = RelativeName(message->full_name()) + ":";
    const auto same = [](const std::string& text) { return text; };
    AppendList(line, "identifiers", options.identifiers(), same);
    if (options.import_only())
      line += " import_only=1";
    AppendList(line, "labels", options.labels(), same);
    AppendList(line, "owner", options.owner(), same);
    AppendList(line, "usage_type", options.usage_type(),
               [](int value) { return KxMessageOptions::Usage_Name(static_cast<KxMessageOptions::Usage>(value)); });
    AppendList(line, "product", options.product(),
               [](int value) { return KxMessageOptions::Product_Name(static_cast<KxMessageOptions::Product>(value)); });
    lines.push_back(line);
  }
  for (int i = 0; i < message->field_count(); ++i)
  {
    const auto* field = message->field(i);
    if (field->options().HasExtension(fieldOptions))
      lines.push_back(RelativeName(field->full_name()) + ": identifier=" +
                      KxFieldOptions::IdField_Name(field->options().GetExtension(fieldOptions).identifier()));
  }
  for (int i = 0; i < message->nested_type_count(); ++i)
    Annotations(message->nested_type(i), lines);
}

TEST(SchemaOptionsTest, GeneratedPoolHoldsEveryAnnotation)
{
  const Descriptor* const events[] = {
      kc::AccessControls::descriptor(),
      kc::AccountCreation::descriptor(),
      kc::ApplicationStartStatistics::descriptor(),
      kc::BehavioralAnalyticsData::descriptor(),
      kc::GenericCoreData::descriptor(),
      kc::KXStartStatistics::descriptor(),
      kc::KXVersionChanged::descriptor(),
      kc::SessionStatistics::descriptor(),
      kc::WormholeSelection::descriptor(),
  };
  std::vector<std::string> lines;
  for (const Descriptor* event : events)
    Annotations(event, lines);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(Expected(), lines);
}

TEST(SchemaOptionsTest, MessageOptionBlockIsOneRecordWithPackedEnums)
{
  EXPECT_EQ("8af1043e"
            "0a12" +
                zeliotest::ToHex(std::string("KX-GUIB-ACC-CREATE")) + "1a07" +
                zeliotest::ToHex(std::string("account")) + "1a06" + zeliotest::ToHex(std::string("create")) + "2211" +
                zeliotest::ToHex(std::string("client-statistics")) + "2a0102" + "320106",
            zeliotest::ToHex(kc::AccountCreation::descriptor()->options().SerializeAsString()));
}

TEST(SchemaOptionsTest, ZeroIdentifierIsStoredExplicitlyInTheEmbeddedDescriptor)
{
  // The generated pool parses the option into KxFieldOptions, where proto3 cannot show an explicit
  // zero; the descriptor protoc embedded in the generated code still holds it.
  const auto& table = descriptor_table_StatisticsEvents_2fKX_2fCommon_2fBehavioralAnalyticsData_2eproto;
  const std::string embedded(table.descriptor, static_cast<std::size_t>(table.size));
  const std::string hex = zeliotest::ToHex(embedded);
  std::size_t count = 0;
  for (std::size_t at = hex.find("8ae209020800"); at != std::string::npos; at = hex.find("8ae209020800", at + 2))
    count += at % 2 == 0 ? 1 : 0;
  EXPECT_EQ(4U, count); // client_id, user_id, geo_id, experiment_id
}

// Prints the annotations, then the raw option bytes of the cases whose bytes matter, then one line
// per schema file: its syntax, package and runtime.
const char* const kPythonCheck = R"py(
import sys
from google.protobuf import descriptor_pb2, descriptor_pool, message_factory

descriptors = descriptor_pb2.FileDescriptorSet()
descriptors.ParseFromString(open(sys.argv[1], 'rb').read())
pool = descriptor_pool.DescriptorPool()
for f in descriptors.file:
    pool.Add(f)
classes = message_factory.MessageFactory(pool).GetMessages([f.name for f in descriptors.file])
message_options = classes['google.protobuf.MessageOptions']
field_options = classes['google.protobuf.FieldOptions']
kx_options = pool.FindExtensionByName('kxOptions')
kx_field_options = pool.FindExtensionByName('fieldOptions')
usage = pool.FindEnumTypeByName('KxMessageOptions.Usage')
product = pool.FindEnumTypeByName('KxMessageOptions.Product')
id_field = pool.FindEnumTypeByName('KxFieldOptions.IdField')

def relative(name):
    prefix = 'statisticsevents.kx.common.'
    return name[len(prefix):] if name.startswith(prefix) else name

def listed(name, values):
    return ' %s=[%s]' % (name, ','.join(values)) if values else ''

lines, raw = [], []
def walk(message, prefix):
    name = prefix + message.name
    options = message_options()
    options.ParseFromString(message.options.SerializeToString())
    if options.HasExtension(kx_options):
        o = options.Extensions[kx_options]
        line = relative(name) + ':' + listed('identifiers', o.identifiers)
        line += ' import_only=1' if o.import_only else ''
        line += listed('labels', o.labels) + listed('owner', o.owner)
        line += listed('usage_type', [usage.values_by_number[v].name for v in o.usage_type])
        line += listed('product', [product.values_by_number[v].name for v in o.product])
        lines.append(line)
    if relative(name) == 'AccountCreation':
        raw.append('raw ' + relative(name) + ' ' + message.options.SerializeToString().hex())
    for field in message.field:
        options = field_options()
        options.ParseFromString(field.options.SerializeToString())
        if options.HasExtension(kx_field_options):
            kind = id_field.values_by_number[options.Extensions[kx_field_options].identifier].name
            lines.append('%s.%s: identifier=%s' % (relative(name), field.name, kind))
            if kind == 'OTHER_ID':
                raw.append('raw %s.%s %s' % (relative(name), field.name, field.options.SerializeToString().hex()))
    for nested in message.nested_type:
        walk(nested, name + '.')

files = []
for f in descriptors.file:
    if not f.name.startswith('StatisticsEvents/'):
        continue
    runtime = 'lite' if f.options.optimize_for == descriptor_pb2.FileOptions.LITE_RUNTIME else 'full'
    files.append('file %s %s %s %s' % (f.name, f.syntax or 'proto2', f.package or '-', runtime))
    for message in f.message_type:
        walk(message, f.package + '.' if f.package else '')
print('\n'.join(sorted(lines) + raw + sorted(files)))
)py";

TEST(SchemaOptionsTest, PythonReadsTheSameOptionsFromProtocsDescriptorSet)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "python3 is not available";
  const auto output = zeliotest::RunPython(kPythonCheck, zeliotest::SchemaDescriptorSetPath);
  ASSERT_TRUE(output.has_value()) << "python3 with google.protobuf (python3-protobuf) failed";

  std::vector<std::string> expected = Expected();
  expected.push_back("raw AccountCreation " +
                     zeliotest::ToHex(kc::AccountCreation::descriptor()->options().SerializeAsString()));
  for (const char* field : {"client_id", "user_id", "geo_id", "experiment_id"})
    expected.push_back(std::string("raw BehavioralAnalyticsData.") + field + " 8ae209020800");
  for (const char* file : {
           "file StatisticsEvents/KX/Common/AccessControls.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/AccountCreation.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/AccountLoginStatistics.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/ApplicationStartStatistics.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/AudioEndpointPairUsage.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/AuthenticationEnums.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/AuthenticationInfosClient.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/AuthenticationInfosServer.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/AuthenticationTryServer.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/BehavioralAnalyticsData.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/Connection/UdpHolePunching.proto proto3 "
           "statisticsevents.kx.common.connection lite",
           "file StatisticsEvents/KX/Common/Filetransfer.proto proto3 statisticsevents.common lite",
           "file StatisticsEvents/KX/Common/GenericCoreData.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/GraphicsStatistics.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/ImageRenderingStatistics.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/Introscreen.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/KXButtonStatistics.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/KXManagerStatistics.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/KXStartStatistics.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/KXVersionChanged.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/KxSessionCoreData.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/MessageLayerDialogBoxes.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/NetQualityPing.proto proto3 statisticsevents.kx.common lite",
           "file StatisticsEvents/KX/Common/SessionStatistics.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/KX/Common/SettingsStatistics.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/Vorel/IncomingVideoQualtityStatistics.proto proto3 "
           "statisticsevents.kx.common.vorel lite",
           "file StatisticsEvents/KX/Common/WhiteboardSession.proto proto2 kxstatisticsevents lite",
           "file StatisticsEvents/KX/Common/WormholeSelection.proto proto3 statisticsevents.kx.common full",
           "file StatisticsEvents/Options.proto proto3 - full",
       })
    expected.push_back(file);

  std::vector<std::string> lines;
  std::istringstream text(*output);
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  EXPECT_EQ(expected, lines);
}

} // namespace OptionsTests

using namespace OptionsTests;
