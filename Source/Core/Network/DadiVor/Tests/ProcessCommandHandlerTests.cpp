// The process command handler: the command-type and router-BCommand tables, the identification
// and session-ID records, carrier forwarding, router commands and their acknowledgements, and
// the bucket-stream acknowledgement with its throughput.
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"
#include "Core/Network/DadiVor/RemoteSession/IClientCapabilities.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

namespace DadiVorTests
{
namespace HandlerTests
{

using kxhelper::CarrierType;
using kxhelper::CCommand;

// Records which operation the dispatch reached, with nothing else done.
class RecordingHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;

#define RECORD_C(Name)                                                                                                 \
  void Name(const CCommand&) override                                                                                  \
  {                                                                                                                    \
    calls.push_back(#Name);                                                                                            \
  }
#define RECORD_CC(Name)                                                                                                \
  void Name(const CCommand&, CarrierType) override                                                                     \
  {                                                                                                                    \
    calls.push_back(#Name);                                                                                            \
  }
#define RECORD_R(Name)                                                                                                 \
  void Name(const kxdadivor::ReceivedRouterBCmd&) override                                                             \
  {                                                                                                                    \
    calls.push_back(#Name);                                                                                            \
  }
  RECORD_CC(ProcessRoutedData)
  RECORD_CC(CmdDataStream)
  RECORD_CC(CmdDataBucketStream)
  RECORD_CC(CmdDataBucketStreamAck)
  RECORD_CC(CmdDataDirected)
  RECORD_CC(ReceiveCmdIdentify)
  RECORD_CC(ReceiveCmdDisconnect)
  void ReceiveKeepAliveBeep(CarrierType) override
  {
    calls.push_back("ReceiveKeepAliveBeep");
  }
  RECORD_C(ReceivedCmdPingOk)
  RECORD_CC(ReceiveCmdRequestKeepAlive)
  RECORD_C(ReceivedCmdPing)
  RECORD_C(ReceivedCmdBuddy)
  RECORD_C(ReceivedCmdBuddyRuz)
  RECORD_C(CmdRequestRouteBuddy)
  RECORD_C(CmdRequestRouteEncrypted)
  RECORD_R(RCmdStartMeeting)
  RECORD_R(RCmdCompleteRoutingMap)
  RECORD_R(RCmdChangeRoutingMap)
  RECORD_R(RCmdAck)
  RECORD_R(RCmdNoRoute)
  RECORD_R(RCmdPingRouter)
  RECORD_R(RCmdPingRouterResponse)
  RECORD_R(RCmdPing)
  RECORD_R(RCmdSecureNetwork)
  RECORD_R(RCmdCompleteProviderRegistrationMap)
  RECORD_R(RCmdChangeProviderRegistrationMap)
  RECORD_C(CmdKeepaliveRequest)
  RECORD_C(CmdRequestRoutingSession)
  RECORD_C(CmdConnectToWaitingthread)
  RECORD_C(CmdRequestConnect)
  RECORD_C(CmdSessionMode)
  RECORD_C(CmdTimeout)
  void CmdDisconnectSwitchToUDP() override
  {
    calls.push_back("CmdDisconnectSwitchToUDP");
  }
  void CmdNoPartnerConnect() override
  {
    calls.push_back("CmdNoPartnerConnect");
  }
  RECORD_C(CmdSendmodeUDP)
  RECORD_C(CmdNewMasterLogin)
  RECORD_C(CmdRouteCmdToClient)
  RECORD_C(ReceivedMasterResponse)
  RECORD_C(ReceivedMasterCommand)
  RECORD_C(CmdKxConFailed)
  RECORD_CC(CmdEndSession)
  RECORD_C(CmdSessionID)
  RECORD_CC(CmdReconnectToSession)
  RECORD_CC(CmdReconnectToSessionAnswer)
  RECORD_C(CmdOk)
  RECORD_C(CmdFailed)
  RECORD_C(CmdKeepAliveRequestAnswer)
  RECORD_C(CmdMeetingControl)
  RECORD_C(CmdCarrierSwitch)
  RECORD_C(CmdMeetingAuthentication)
  RECORD_C(CmdCongestionControl)
  RECORD_CC(CmdRouterCmd)
  RECORD_C(CmdPartnerReconnect)
  RECORD_CC(CmdBandwidthTest)
  RECORD_C(CmdRequestUdpToRouter)
#undef RECORD_C
#undef RECORD_CC
#undef RECORD_R

  std::vector<std::string> calls;
};

// Exposes the throughput and counts the identifications handed on.
class ObservedHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;
  void HandleIdentification(const kxdadivor::IdentificationRecord& record) override { handled.push_back(record); }
  uint32_t Throughput() const { return m_BucketThroughput; }

  std::vector<kxdadivor::IdentificationRecord> handled;
};

std::vector<unsigned char> U32s(std::initializer_list<uint32_t> values)
{
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  for (uint32_t value : values)
    writer.Write(value);
  return bytes;
}

CCommand Command(uint16_t type, const std::vector<unsigned char>& data)
{
  return CCommand(type, data.data(), data.size());
}

std::wstring Name(uint16_t type)
{
  return kxhelper::GetCommandTypeName(type);
}

// Answers the acknowledgement's final result, -1 while it has not fired.
struct AckProbe
{
  AckProbe()
    : ack(kxhelper::CRCmdAck::MakeAck(
          [result = result](kxhelper::RCmdAckContent& content) { *result = static_cast<int>(content.result); }))
  {
  }
  std::shared_ptr<std::atomic<int>> result = std::make_shared<std::atomic<int>>(-1);
  boost::shared_ptr<kxhelper::CRCmdAck> ack;
};

TEST(ProcessCommandHandler, EveryCommandTypeReachesItsOperation)
{
  const std::map<uint16_t, std::string> table = {
      {10, "ReceiveCmdIdentify"},
      {11, "CmdRequestConnect"},
      {13, "ReceiveCmdDisconnect"},
      {15, "CmdKxConFailed"},
      {16, "ReceivedCmdPing"},
      {17, "ReceivedCmdPingOk"},
      {18, "ReceivedMasterCommand"},
      {19, "ReceivedMasterResponse"},
      {21, "CmdNoPartnerConnect"},
      {22, "CmdConnectToWaitingthread"},
      {23, "CmdSessionMode"},
      {24, "CmdRequestRoutingSession"},
      {25, "CmdTimeout"},
      {27, "ReceiveKeepAliveBeep"},
      {29, "ReceivedMasterCommand"},
      {30, "ReceivedMasterResponse"},
      {33, ""},
      {35, "CmdKeepaliveRequest"},
      {36, "CmdOk"},
      {37, "CmdFailed"},
      {40, "ReceiveCmdRequestKeepAlive"},
      {41, "CmdDisconnectSwitchToUDP"},
      {42, "CmdSendmodeUDP"},
      {43, "CmdKeepAliveRequestAnswer"},
      {44, "CmdRouteCmdToClient"},
      {45, "CmdNewMasterLogin"},
      {46, "ReceivedCmdBuddy"},
      {49, "ReceivedCmdBuddy"},
      {50, "CmdRequestRouteBuddy"},
      {52, "CmdRequestRouteEncrypted"},
      {53, "CmdEndSession"},
      {54, "CmdSessionID"},
      {55, "CmdReconnectToSession"},
      {56, "CmdReconnectToSessionAnswer"},
      {57, "CmdMeetingControl"},
      {58, "CmdCarrierSwitch"},
      {59, "CmdMeetingAuthentication"},
      {60, "CmdRouterCmd"},
      {61, "CmdPartnerReconnect"},
      {62, "CmdCongestionControl"},
      {63, ""},
      {64, "CmdBandwidthTest"},
      {65, "ReceivedCmdBuddyRuz"},
      {72, "CmdRequestUdpToRouter"},
  };
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  session->SetClientID(5);
  RecordingHandler handler(*session);
  // Every type up to 89; the others are unknown and logged with their name.
  for (uint16_t type = 0; type <= 89; ++type)
  {
    SCOPED_TRACE(type);
    handler.calls.clear();
    capture.Clear();
    handler.ProcessGatewayCommand(CCommand(type), CarrierType::Router, nullptr);
    const auto entry = table.find(type);
    if (entry == table.end())
    {
      EXPECT_TRUE(handler.calls.empty());
      EXPECT_TRUE(capture.Contains(L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) +
                                   L"]::ProcessGatewayCommand(): Receive Unknown Command: " + Name(type) +
                                   L", ClientID 5, ClientIP: "));
      continue;
    }
    EXPECT_TRUE(capture.Texts().empty());
    if (entry->second.empty())
      EXPECT_TRUE(handler.calls.empty());
    else
      EXPECT_EQ(handler.calls, std::vector<std::string>{entry->second});
  }
}

TEST(ProcessCommandHandler, SessionRoutesTypesAbove89ToTheDataOperations)
{
  const std::vector<std::pair<uint16_t, std::string>> table = {
      {90, "ProcessRoutedData"},    {107, "CmdDataStream"},          {109, "CmdDataDirected"},
      {116, "CmdDataBucketStream"}, {117, "CmdDataBucketStreamAck"}, {118, "CmdDataStream"},
      {119, "CmdDataBucketStream"}, {255, "ProcessRoutedData"},      {10, "ReceiveCmdIdentify"},
  };
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  RecordingHandler handler(*session);
  for (const auto& entry : table)
  {
    handler.calls.clear();
    kxdadivor::DispatchReceivedCommand(handler, CCommand(entry.first), CarrierType::UdpToPartner);
    EXPECT_EQ(handler.calls, std::vector<std::string>{entry.second}) << entry.first;
  }
}

TEST(ProcessCommandHandler, AcknowledgementsOfDispatchedAndUnknownCommands)
{
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  kxdadivor::IProcessCommandHandler handler(*session);

  // Ignored types: no call, no log, and result 1 once the acknowledgement is released.
  for (uint16_t type : {kxhelper::CMD_STARTLOGGING, kxhelper::CMD_ACK})
  {
    AckProbe probe;
    handler.ProcessGatewayCommand(CCommand(type), CarrierType::Router, probe.ack);
    EXPECT_EQ(*probe.result, -1);
    probe.ack.reset();
    EXPECT_EQ(*probe.result, 1) << type;
  }
  EXPECT_TRUE(capture.Texts().empty());

  // Unknown: answered at once with 6, also a data-stream type that came inside a router command.
  AckProbe unknown;
  handler.ProcessGatewayCommand(CCommand(12), CarrierType::Router, unknown.ack);
  EXPECT_EQ(*unknown.result, 6);
  AckProbe routed;
  handler.ProcessRouterCmdCCmd(CCommand(kxhelper::CMD_DATA_BUCKET_STREAM), CarrierType::Router, kxhelper::tRouterCmd(),
                               routed.ack);
  EXPECT_EQ(*routed.result, 6);
  EXPECT_TRUE(capture.ContainsSubstring(L"Receive Unknown Command: CMD_DATA_BUCKET_STREAM, ClientID 7"));
}

TEST(ProcessCommandHandler, DefaultsSayNotImplemented)
{
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  kxdadivor::IProcessCommandHandler handler(*session);
  const std::vector<std::pair<uint16_t, std::wstring>> table = {
      {kxhelper::CMD_OK, L"IProcessCommandHandler::CmdOk is not implemented"},
      {kxhelper::CMD_KXCONNECTIONFAILED, L"IProcessCommandHandler::CmdKxConFailed is not implemented"},
      {kxhelper::CMD_DISCONNECT_SWITCHEDTOUDP, L"IProcessCommandHandler::CmdDisconnectSwitchToUDP is not implemented"},
      {kxhelper::CMD_CONGESTION_CONTROL, L"IProcessCommandHandler::CmdCongestionControl is not implemented"},
      {kxhelper::CMD_DATA, L"IProcessCommandHandler::ProcessRoutedData() not implemented"},
      {kxhelper::CMD_DATA_DIRECTED, L"IProcessCommandHandler::CmdDataDirected is not implemented"},
  };
  for (const auto& entry : table)
  {
    capture.Clear();
    kxdadivor::DispatchReceivedCommand(handler, CCommand(entry.first), CarrierType::Router);
    EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{entry.second}) << entry.first;
  }
  // CMD_NOPARTNERCONNECT does nothing, not even a line.
  capture.Clear();
  handler.ProcessGatewayCommand(CCommand(kxhelper::CMD_NOPARTNERCONNECT), CarrierType::Router, nullptr);
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(ProcessCommandHandler, OwnIdentificationRecord)
{
  struct Capabilities : kxdadivor::IClientCapabilities
  {
    uint32_t ComputeCapabilityBits1() const override { return 0x11; }
    uint32_t ComputeCapabilityBits2() const override { return 0x22; }
  };
  kxdadivor::IdentificationRecord record;
  kxdadivor::IClientCapabilities::Install(std::make_shared<Capabilities>());
  kxdadivor::FillIdentification(record);
  kxdadivor::IClientCapabilities::Install(nullptr);
  // No settings installed: client ID 0.
  EXPECT_EQ(record, (kxdadivor::IdentificationRecord{{0, 0, 400, 2, 41, 92063, 0x11, 0x22}}));

  // Read back by a receiver, every field is kept.
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
  ObservedHandler handler(*session);
  record[0] = 7;
  handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, U32s({record[0], record[1], record[2], record[3],
                                                                   record[4], record[5], record[6], record[7]})),
                             CarrierType::Router);
  EXPECT_EQ(session->GetIdentification(), record);
}

TEST(ProcessCommandHandler, IdentificationKeepsTheFieldsItsLengthAndFlagsAllow)
{
  using Record = kxdadivor::IdentificationRecord;
  struct Case
  {
    const char* name;
    std::vector<unsigned char> data;
    Record kept;
    uint32_t featureFlagsAfter; // the session starts with 0xABC
  };
  const std::vector<unsigned char> twenty = U32s({9, 8, 400, 2, 41});
  const Case cases[] = {
      {"20 bytes: fields 0, 1, 3, 4; feature flags set to 0", twenty, Record{{9, 8, 0, 2, 41, 0, 0, 0}}, 0},
      {"minor 40 keeps the session's flags", U32s({9, 8, 400, 2, 40, 0x1679F, 1, 2}),
       Record{{9, 8, 400, 2, 40, 0, 0, 0}}, 0xABC},
      {"minor 41 with both capability bits", U32s({9, 8, 400, 2, 41, 0x1679F, 1, 2}),
       Record{{9, 8, 400, 2, 41, 0x1679F, 1, 2}}, 0x1679F},
      {"capability words without their bits", U32s({9, 8, 400, 2, 41, 0x10, 1, 2}),
       Record{{9, 8, 400, 2, 41, 0x10, 0, 0}}, 0x10},
      {"only the second capability bit", U32s({9, 8, 400, 2, 44, 0x4000, 1, 2}),
       Record{{9, 8, 400, 2, 44, 0x4000, 0, 2}}, 0x4000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
    session->SetClientID(0);
    session->SetFeatureFlags(0xABC);
    ObservedHandler handler(*session);
    handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, c.data), CarrierType::Router);
    EXPECT_EQ(session->GetIdentification(), c.kept);
    EXPECT_EQ(session->GetFeatureFlags(), c.featureFlagsAfter);
    EXPECT_EQ(session->GetClientID(), 9u);
    ASSERT_EQ(handler.handled.size(), 1u);
    EXPECT_EQ(handler.handled[0], c.kept);
  }

  // 19 bytes: only logged.
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  ObservedHandler handler(*session);
  std::vector<unsigned char> nineteen = twenty;
  nineteen.pop_back();
  handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, nineteen), CarrierType::Router);
  EXPECT_TRUE(handler.handled.empty());
  EXPECT_EQ(session->identificationsSet, 0);
  EXPECT_TRUE(capture.Contains(L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) +
                               L"]::ReceiveCmdIdentify(): CCommand has wrong size (19 Bytes), IP: "));
}

TEST(ProcessCommandHandler, IdentificationClientIDRules)
{
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
  session->SetClientID(5);
  ObservedHandler handler(*session);

  // Another client than the session has: nothing stored, nothing handed on.
  handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, U32s({6, 0, 0, 2, 41})), CarrierType::Router);
  EXPECT_EQ(session->identificationsSet, 0);
  EXPECT_TRUE(handler.handled.empty());
  EXPECT_EQ(session->GetClientID(), 5u);
  EXPECT_TRUE(capture.Contains(L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) +
                               L"]::ReceiveCmdIdentify(): ClientID 6 already set (5), IP "));

  // The same client is processed normally and set again; client ID 0 leaves it and is stored.
  handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, U32s({5, 0, 0, 2, 41})), CarrierType::Router);
  EXPECT_EQ(session->clientIDsSet, 1);
  handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, U32s({0, 3, 0, 2, 41})), CarrierType::Router);
  EXPECT_EQ(session->clientIDsSet, 1);
  EXPECT_EQ(session->identificationsSet, 2);
  EXPECT_EQ(session->GetIdentification()[1], 3u);
  EXPECT_EQ(session->GetClientID(), 5u);
}

TEST(ProcessCommandHandler, IncomingSessionAnswersIdentificationWithSessionID)
{
  struct Case
  {
    kxdadivor::Direction direction;
    uint32_t minor;
    bool answers;
  };
  for (const Case& c : {Case{kxdadivor::Dir_Incoming, 36, false}, Case{kxdadivor::Dir_Incoming, 37, true},
                        Case{kxdadivor::Dir_Outgoing, 41, false}})
  {
    SCOPED_TRACE(c.minor);
    const auto session = boost::make_shared<FakeRemoteSession>(c.direction);
    session->SetSupportsEndSession(false);
    session->SetSessionID(0, 0);
    kxdadivor::IProcessCommandHandler handler(*session);
    handler.ReceiveCmdIdentify(Command(kxhelper::CMD_IDENTIFY, U32s({7, 0, 0, 2, c.minor})), CarrierType::UdpToPartner);
    const std::vector<CCommand> sent = session->GetSentCommands();
    EXPECT_EQ(session->SupportsEndSession(), c.answers);
    if (!c.answers)
    {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    // Record length 8, reconnect check 4711 (0x1267), session ID 10000001 (0x989681), little endian.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, kxhelper::CMD_SESSIONID);
    const std::vector<unsigned char> expected = {0x08, 0x00, 0x67, 0x12, 0x81, 0x96, 0x98, 0x00};
    EXPECT_EQ(std::vector<unsigned char>(sent[0].GetData(), sent[0].GetData() + sent[0].length), expected);
    EXPECT_EQ(session->GetSentCarrierTypes(), std::vector<CarrierType>{CarrierType::UdpToPartner});
  }
}

TEST(ProcessCommandHandler, SessionIDRecordIsTaken)
{
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
  session->SetSupportsEndSession(false);
  kxdadivor::IProcessCommandHandler handler(*session);
  const std::vector<unsigned char> record = {0x08, 0x00, 0x67, 0x12, 0x81, 0x96, 0x98, 0x00};

  handler.ProcessGatewayCommand(CCommand(kxhelper::CMD_SESSIONID, record.data(), 7), CarrierType::Router, nullptr);
  EXPECT_TRUE(capture.Contains(L"IProcessCommandHandler::CmdSessionID: sData too short"));
  EXPECT_FALSE(session->SupportsEndSession());

  handler.ProcessGatewayCommand(Command(kxhelper::CMD_SESSIONID, record), CarrierType::Router, nullptr);
  EXPECT_TRUE(session->SupportsEndSession());
  EXPECT_EQ(session->GetSessionID(), std::make_pair(uint32_t(10000001), uint16_t(4711)));
}

// Counts what the handler forwards to its carrier.
class ProbeCarrier : public TestStreamCarrier
{
public:
  using TestStreamCarrier::TestStreamCarrier;
  void ReceiveCmdDisconnect(const CCommand&) override { ++calls["ReceiveCmdDisconnect"]; }
  void ReceiveKeepAliveBeep() override { ++calls["ReceiveKeepAliveBeep"]; }
  void CmdEndSession(const CCommand&) override { ++calls["CmdEndSession"]; }
  void ProcessReconnectToSessionAnswer(const unsigned char*, uint64_t length) override
  {
    ++calls["ProcessReconnectToSessionAnswer"];
    answerLength = length;
  }
  std::map<std::string, int> calls;
  uint64_t answerLength = 0;
};

TEST(ProcessCommandHandler, CarrierCommandsGoToTheCarrierOfTheirType)
{
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  const auto carrier = boost::make_shared<ProbeCarrier>(session, TestStreamCarrier::Options(),
                                                        boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>());
  session->SetCarrier(carrier);
  kxdadivor::IProcessCommandHandler handler(*session);
  const std::wstring prefix = L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) + L"]::";
  struct Case
  {
    uint16_t type;
    const char* operation;
    std::wstring withoutCarrier;
  };
  const Case cases[] = {
      {kxhelper::CMD_DISCONNECT, "ReceiveCmdDisconnect",
       L"ReceiveCmdDisconnect: received CMD_DISCONNECT for non-existing carrier UdpToPartner, ClientID 7"},
      {kxhelper::CMD_KEEPALIVEBEEP, "ReceiveKeepAliveBeep",
       L"ReceiveKeepAliveBeep(): received KeepAliveBeep for non-existing carrier 2, ClientID 7"},
      {kxhelper::CMD_ENDSESSION, "CmdEndSession",
       L"CmdEndSession(): received CmdEndSession for non-existing carrier UdpToPartner, ClientID: 7"},
      {kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER, "ProcessReconnectToSessionAnswer",
       L"CmdReconnectToSessionAnswer(): received for non-existing carrier UdpToPartner, ClientID: 7"},
  };
  const std::vector<unsigned char> data = {1, 0, 0, 0, 9};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.operation);
    handler.ProcessGatewayCommand(Command(c.type, data), CarrierType::Router, nullptr);
    EXPECT_EQ(carrier->calls[c.operation], 1);
    capture.Clear();
    handler.ProcessGatewayCommand(Command(c.type, data), CarrierType::UdpToPartner, nullptr);
    EXPECT_EQ(carrier->calls[c.operation], 1);
    EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{prefix + c.withoutCarrier});
  }
  EXPECT_EQ(carrier->answerLength, 5u);

  // A reconnect answer needs 4 bytes.
  capture.Clear();
  handler.ProcessGatewayCommand(CCommand(kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER, data.data(), 3),
                                CarrierType::Router, nullptr);
  EXPECT_EQ(carrier->calls["ProcessReconnectToSessionAnswer"], 1);
  EXPECT_TRUE(capture.Contains(L"IProcessCommandHandler::CmdReconnectToSessionAnswer(). sData is too short"));
  session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
}

TEST(ProcessCommandHandler, RouterCommandsGoToTheRelayOfPartnersThatTakeThem)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ScopedFakeRelayFactory factory;
  zeliotest::LogCapture capture;
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  session->SetFeatureFlags(0);
  kxdadivor::IProcessCommandHandler handler(*session);
  auto* relay = dynamic_cast<FakeRouterCommandHandlerRelay*>(handler.GetRouterCommandHandler());
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(&relay->handler, &handler);
  const std::wstring prefix = L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) + L"]::";

  // 23 bytes: logged with the dump.
  std::vector<unsigned char> chunk(23, 0x41);
  handler.ProcessGatewayCommand(Command(kxhelper::CMD_ROUTERCMD, chunk), CarrierType::Router, nullptr);
  EXPECT_TRUE(capture.Contains(prefix + L"CmdRouterCmd(): cmd too short, 23 bytes, Dump:\n" +
                               kxhelper::HexDump(chunk.data(), chunk.size())));

  // 24 bytes from a partner without router commands: logged with sender and target.
  kxhelper::tRouterCmd header;
  header.CommandType = kxhelper::tRouterCmd::ContentBCommand;
  header.SenderID = 1234;
  header.TargetID = 5678;
  header.CommandID = 99;
  chunk.assign(24, 0);
  header.Write(chunk.data());
  handler.ProcessGatewayCommand(Command(kxhelper::CMD_ROUTERCMD, chunk), CarrierType::Router, nullptr);
  EXPECT_TRUE(
      capture.Contains(prefix + L"CmdRouterCmd(): RCmd not supported, ClientID 7, SenderID: 1234, TargetID: 5678"));
  EXPECT_TRUE(relay->chunks.empty());

  session->SetFeatureFlags(16);
  handler.ProcessGatewayCommand(Command(kxhelper::CMD_ROUTERCMD, chunk), CarrierType::UdpToRouter, nullptr);
  ASSERT_EQ(relay->chunks.size(), 1u);
  EXPECT_EQ(relay->chunks[0].length, 24u);
  EXPECT_EQ(relay->chunks[0].carrierType, CarrierType::UdpToRouter);
  EXPECT_EQ(relay->chunks[0].header.SenderID, 1234u);
  EXPECT_EQ(relay->chunks[0].header.TargetID, 5678u);
  EXPECT_EQ(relay->chunks[0].header.CommandID, 99u);
}

TEST(ProcessCommandHandler, RouterBCommandsByClassAndType)
{
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  RecordingHandler handler(*session);
  struct Case
  {
    uint8_t commandClass;
    uint8_t type;
    const char* operation;
  };
  const Case cases[] = {
      {15, 200, "RCmdSecureNetwork"},
      {11, 1, "RCmdAck"},
      {11, 2, "RCmdNoRoute"},
      {7, 1, "RCmdStartMeeting"},
      {7, 7, "RCmdCompleteRoutingMap"},
      {7, 8, "RCmdChangeRoutingMap"},
      {7, 11, "RCmdPingRouter"},
      {7, 12, "RCmdPingRouterResponse"},
      {7, 13, "RCmdPing"},
      {7, 17, "RCmdCompleteProviderRegistrationMap"},
      {7, 18, "RCmdChangeProviderRegistrationMap"},
  };
  for (const Case& c : cases)
  {
    handler.calls.clear();
    kxdadivor::ReceivedRouterBCmd record;
    record.Command = kxhelper::BCommand(c.type, c.commandClass, kxhelper::BCommand());
    handler.ProcessRouterCmdBCmd(record);
    EXPECT_EQ(handler.calls, std::vector<std::string>{c.operation});
  }

  // Unexpected ones: logged, and the acknowledgement answered at once with 6.
  zeliotest::LogCapture capture;
  const std::wstring prefix =
      L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) + L"]::ProcessRouterCmdBCmd(): ";
  const std::vector<std::pair<Case, std::wstring>> unexpected = {
      {Case{11, 3, ""}, L"Received unexpected RouterControlCommand CC=11 CT=3"},
      {Case{7, 2, ""}, L"Received unexpected RouterCommand from 42 via 7: CC=7 CT=2"},
      {Case{0, 1, ""}, L"Received unexpected BCommand from 42 via 7: CC=0 CT=1"},
  };
  for (const auto& entry : unexpected)
  {
    handler.calls.clear();
    AckProbe probe;
    kxdadivor::ReceivedRouterBCmd record;
    record.SenderID = 42;
    record.Command = kxhelper::BCommand(entry.first.type, entry.first.commandClass, kxhelper::BCommand());
    record.Ack = probe.ack;
    handler.ProcessRouterCmdBCmd(record);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(*probe.result, 6);
    EXPECT_TRUE(capture.Contains(prefix + entry.second)) << entry.second;
  }
}

TEST(ProcessCommandHandler, RouterDefaultsAnswerPingsAndCompletePendingAcknowledgements)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  const auto statistics = boost::make_shared<kxdadivor::CAsioStatistics>();
  kxdadivor::SetAsioStatistics(statistics);
  const auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  kxdadivor::IProcessCommandHandler handler(*session);
  const std::wstring prefix = L"IProcessCommandHandler[" + std::to_wstring(session->GetRemoteSessionNumber()) + L"]::";

  // A ping is answered by its acknowledgement, at once.
  AckProbe ping;
  kxdadivor::ReceivedRouterBCmd record;
  record.SenderID = 42;
  record.Command = kxhelper::BCommand(13, 7, kxhelper::BCommand());
  record.Ack = ping.ack;
  handler.ProcessRouterCmdBCmd(record);
  EXPECT_EQ(*ping.result, 1);
  EXPECT_TRUE(capture.Contains(prefix + L"RCmdPing(): Received ping from 42"));

  // The not-implemented router line leaves the acknowledgement alone.
  AckProbe start;
  record.Command = kxhelper::BCommand(1, 7, kxhelper::BCommand());
  record.Ack = start.ack;
  handler.ProcessRouterCmdBCmd(record);
  EXPECT_EQ(*start.result, -1);
  EXPECT_TRUE(
      capture.Contains(prefix + L"RCmdStartMeeting(): Not implemented, ClientID: 7, SenderID: 42, Dump: CC=7 CT=1"));

  // An acknowledgement and a no-route answer complete the handlers waiting for them.
  struct Result
  {
    std::atomic<int> result{-1};
    std::atomic<uint32_t> sender{0};
    std::atomic<uint64_t> payloadLength{0};
  };
  Result acked, noRoute;
  auto wait = [](Result& into) {
    return [&into](kxrcmd::AckResult result, uint32_t sender, const kxhelper::ByteArrayTuple& payload) {
      into.sender = sender;
      into.payloadLength = payload.get<0>();
      into.result = static_cast<int>(result);
    };
  };
  kxhelper::RCmdAckMap::AddAckHandler(501, 42, wait(acked), std::chrono::hours(1));
  kxhelper::RCmdAckMap::AddAckHandler(502, 43, wait(noRoute), std::chrono::hours(1));
  kxdadivor::ReceivedRouterBCmd ack;
  ack.SenderID = 42;
  ack.Command = kxhelper::BCommand(1, 11, kxhelper::BCommand());
  ack.Command.AddParamUInt(1, 501);
  ack.Command.AddParamUInt(2, 42);
  ack.Command.AddParamUInt(3, 7);
  ack.Command.AddParam(4, "abc", 3);
  handler.ProcessRouterCmdBCmd(ack);
  kxdadivor::ReceivedRouterBCmd none;
  none.SenderID = 43;
  none.Command = kxhelper::BCommand(2, 11, kxhelper::BCommand());
  none.Command.AddParamUInt(1, 502);
  none.Command.AddParamUInt(2, 43);
  handler.ProcessRouterCmdBCmd(none);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acked.result != -1 && noRoute.result != -1; }));
  EXPECT_EQ(acked.result, 7);
  EXPECT_EQ(acked.sender, 42u);
  EXPECT_EQ(acked.payloadLength, 3u);
  EXPECT_EQ(noRoute.result, 3);
  EXPECT_EQ(noRoute.sender, 43u);
  EXPECT_EQ(statistics->GetCounter(kxdadivor::CAsioStatistics::RecvRCmdAckCounter), 1u);
  EXPECT_EQ(statistics->GetCounter(kxdadivor::CAsioStatistics::RecvRCmdNoRouteCounter), 1u);

  // Ids are sequential: an answer from anybody but the target that was asked completes nothing.
  Result spoofed;
  kxhelper::RCmdAckMap::AddAckHandler(503, 44, wait(spoofed), std::chrono::hours(1));
  const uint64_t rejectedBefore = kxdadivor::IProcessCommandHandler::GetRejectedRouterAnswerCount();
  ack.SenderID = 99;
  ack.Command.AddParamUInt(1, 503);
  ack.Command.AddParamUInt(2, 44);
  handler.ProcessRouterCmdBCmd(ack);
  none.SenderID = 99;
  none.Command.AddParamUInt(1, 503);
  none.Command.AddParamUInt(2, 44);
  handler.ProcessRouterCmdBCmd(none);
  EXPECT_EQ(kxdadivor::IProcessCommandHandler::GetRejectedRouterAnswerCount(), rejectedBefore + 2);
  EXPECT_TRUE(
      capture.Contains(prefix + L"RCmdNoRoute(): Answer for CmdID 503 to TargetID 44 from SenderID 99 ignored"));
  kxhelper::RCmdAckMap::CancelAll(false);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return spoofed.result != -1; }));
  EXPECT_EQ(spoofed.result, static_cast<int>(kxrcmd::AckCancel));

  // Where the router speaks, the relay that found no route answers under its own id.
  const auto mainKeepAlive = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
  mainKeepAlive->SetSessionType(kxdadivor::SessionType_MainKeepAliveConnection);
  kxdadivor::IProcessCommandHandler routerSide(*mainKeepAlive);
  Result relayed;
  kxhelper::RCmdAckMap::AddAckHandler(504, 45, wait(relayed), std::chrono::hours(1));
  none.SenderID = 41;
  none.Command.AddParamUInt(1, 504);
  none.Command.AddParamUInt(2, 45);
  routerSide.ProcessRouterCmdBCmd(none);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return relayed.result != -1; }));
  EXPECT_EQ(relayed.result, 3);
  kxdadivor::SetAsioStatistics(nullptr);
}

// A bucket-stream packet of `size` payload bytes (header included).
CCommand BucketPacket(uint32_t streamId, uint32_t packetId, bool last, uint64_t size)
{
  CCommand command(kxhelper::CMD_DATA_BUCKET_STREAM);
  command.AllocateData(size);
  std::fill(command.GetData(), command.GetData() + size, 0);
  CCmdDataStreamHeaderWriter writer(command);
  writer.SetHeaderLength(kxhelper::CCmdDataStream::GetFixedHeaderSize(kxhelper::CMD_DATA_BUCKET_STREAM));
  writer.SetStreamId(streamId);
  writer.SetPacketId(packetId);
  writer.SetFlags(last ? 0x10 : 0);
  return command;
}

struct BucketFixture
{
  BucketFixture()
    : handler(*session)
  {
    handler.SetClock([this] { return now; });
  }
  // One bucket of two packets, `wireBytes` in all (5-byte headers included), taking `duration`.
  void Bucket(uint32_t streamId, uint64_t wireBytes, uint64_t duration)
  {
    const uint64_t first = 100;
    handler.CmdDataBucketStream(BucketPacket(streamId, ++packet, false, first - 5), CarrierType::Router);
    now += duration;
    handler.CmdDataBucketStream(BucketPacket(streamId, ++packet, true, wireBytes - first - 5), CarrierType::Router);
  }
  kxdadivor::BucketStreamAck LastAck() const
  {
    const std::vector<CCommand> sent = session->GetSentCommands();
    return sent.empty() ? kxdadivor::BucketStreamAck() : *kxdadivor::BucketStreamAck::Read(sent.back());
  }

  boost::shared_ptr<FakeRemoteSession> session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming);
  ObservedHandler handler;
  uint64_t now = 1000000;
  uint32_t packet = 0;
};

TEST(ProcessCommandHandler, BucketsAreAcknowledgedWithTheirDuration)
{
  BucketFixture f;
  f.Bucket(3, 6000, 2500);
  kxdadivor::BucketStreamAck ack = f.LastAck();
  EXPECT_EQ(ack.sequenceNumber, 2u);
  EXPECT_EQ(ack.streamId, 3u);
  EXPECT_EQ(ack.receiveDuration, 2500u);
  EXPECT_EQ(f.session->GetSentCarrierTypes().back(), CarrierType::BestCarrier);

  // A last packet without a first one: duration 0.
  f.handler.CmdDataBucketStream(BucketPacket(4, 77, true, 40), CarrierType::Router);
  ack = f.LastAck();
  EXPECT_EQ(ack.sequenceNumber, 77u);
  EXPECT_EQ(ack.receiveDuration, 0u);

  // A clock that goes back never yields a huge duration.
  f.handler.CmdDataBucketStream(BucketPacket(5, 78, false, 40), CarrierType::Router);
  f.now -= 10;
  f.handler.CmdDataBucketStream(BucketPacket(5, 79, true, 40), CarrierType::Router);
  EXPECT_EQ(f.LastAck().receiveDuration, 0u);

  // A packet the data-stream parser refuses is dropped without an acknowledgement.
  const size_t sent = f.session->GetSentCommands().size();
  f.handler.CmdDataBucketStream(CCommand(kxhelper::CMD_DATA_BUCKET_STREAM, "short", 5), CarrierType::Router);
  EXPECT_EQ(f.session->GetSentCommands().size(), sent);
}

TEST(ProcessCommandHandler, BucketThroughputOverTwentySixMeasuredBuckets)
{
  BucketFixture f;
  // 5000 bytes and buckets without a duration do not count.
  f.Bucket(1, 5000, 1000);
  f.handler.CmdDataBucketStream(BucketPacket(1, 500, true, 9000), CarrierType::Router);
  // 26 measured buckets over exactly one second.
  for (int i = 0; i < 25; ++i)
    f.Bucket(1, 5001, 39000);
  EXPECT_EQ(f.handler.Throughput(), 0u);
  EXPECT_EQ(f.session->GetSentCommands().size(), 27u);
  f.Bucket(2, 5001, 25000);
  EXPECT_EQ(f.handler.Throughput(), 26u * 5001u);
  // The sums start over.
  for (int i = 0; i < 25; ++i)
    f.Bucket(1, 10000, 39000);
  EXPECT_EQ(f.handler.Throughput(), 26u * 5001u);
  f.Bucket(1, 10000, 25000);
  EXPECT_EQ(f.handler.Throughput(), 260000u);
}

TEST(ProcessCommandHandler, OpenBucketsAreBoundedButStillAcknowledged)
{
  BucketFixture f;
  const uint32_t limit = kxdadivor::IProcessCommandHandler::MaxOpenBuckets;
  for (uint32_t stream = 0; stream < limit + 10; ++stream)
    f.handler.CmdDataBucketStream(BucketPacket(stream, stream, false, 40), CarrierType::Router);
  // A stream beyond the bound is acknowledged without a duration; one within it with its own.
  f.now += 700;
  f.handler.CmdDataBucketStream(BucketPacket(limit + 5, 1, true, 40), CarrierType::Router);
  EXPECT_EQ(f.LastAck().streamId, limit + 5);
  EXPECT_EQ(f.LastAck().receiveDuration, 0u);
  f.handler.CmdDataBucketStream(BucketPacket(8, 2, true, 40), CarrierType::Router);
  EXPECT_EQ(f.LastAck().receiveDuration, 700u);
  // A closed bucket frees its place.
  f.handler.CmdDataBucketStream(BucketPacket(limit + 6, 3, false, 40), CarrierType::Router);
  f.now += 5;
  f.handler.CmdDataBucketStream(BucketPacket(limit + 6, 4, true, 40), CarrierType::Router);
  EXPECT_EQ(f.LastAck().receiveDuration, 5u);
}

} // namespace HandlerTests
} // namespace DadiVorTests
