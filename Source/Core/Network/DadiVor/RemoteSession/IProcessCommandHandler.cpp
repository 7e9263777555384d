#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/GatewayLevel.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"
#include "Core/Network/DadiVor/RemoteSession/CRouterCommandHandlerRelayFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IClientCapabilities.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/IRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace kxdadivor
{

namespace IProcessCommandHandlerDetail
{

constexpr uint32_t IdentificationMinimumSize = 20;
constexpr uint32_t IdentificationFullSize = 32;
constexpr uint32_t FeatureCapabilityBits1 = 0x100;
constexpr uint32_t FeatureCapabilityBits2 = 0x4000;
constexpr uint32_t FeatureRouterCommands = 16;
constexpr uint16_t SessionIDRecordSize = 8;
constexpr uint16_t LastCommandOfBucket = 0x10;
// A bucket enters the throughput only above this many bytes.
constexpr uint64_t MeasuredBucketMinimumBytes = 5000;
constexpr uint64_t MeasuredBucketCount = 26;
constexpr size_t MaxDumpBytes = 1024;
// Router BCommand classes and the command types within them.
constexpr uint8_t ClassRouterCommand = 7;
constexpr uint8_t ClassRouterControl = 11;
constexpr uint8_t ClassSecureNetwork = 15;

// Buckets open in all handlers of the process.
std::atomic<size_t> s_OpenBuckets{0};

const kxhelper::ByteArrayTuple& EmptyPayload()
{
  static const kxhelper::ByteArrayTuple empty(0, boost::shared_array<unsigned char>());
  return empty;
}

std::wstring AddressText(const boost::asio::ip::address& address)
{
  return address.is_unspecified() ? std::wstring() : kxstd::Utf8ToWString(address.to_string());
}

// Parameters 1 (command id) and 2 (target) of a router acknowledgement or no-route command.
std::pair<uint32_t, uint32_t> AckKey(const kxhelper::BCommand& command)
{
  return {command.GetParamUInt(1).second, command.GetParamUInt(2).second};
}

} // namespace IProcessCommandHandlerDetail

void FillIdentification(IdentificationRecord& record)
{
  record.fill(0);
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
    record[0] = static_cast<uint32_t>(settings->GetClientID());
  record[2] = GetGatewayLevel();
  record[3] = IProcessCommandHandler::ProtocolMajorVersion;
  record[4] = IProcessCommandHandler::ProtocolMinorVersion;
  record[5] = IProcessCommandHandler::OwnFeatureFlags;
  if (const std::shared_ptr<const IClientCapabilities> capabilities = IClientCapabilities::GetInstalled())
  {
    record[6] = capabilities->ComputeCapabilityBits1();
    record[7] = capabilities->ComputeCapabilityBits2();
  }
}

IProcessCommandHandler::IProcessCommandHandler(IRemoteSession& session)
  : m_Session(session)
  , m_Strand(&session.GetStrand())
  , m_RouterCommandHandler(CRouterCommandHandlerRelayFactory::CreateInstalledRelay(*this))
  , m_Clock(DefaultSteadyMicroClock())
{
}

IProcessCommandHandler::~IProcessCommandHandler()
{
  IProcessCommandHandlerDetail::s_OpenBuckets -= m_Buckets.size();
}

void IProcessCommandHandler::NotImplemented(const wchar_t* operation)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(std::wstring(L"IProcessCommandHandler::") + operation + L" is not implemented", 400);
}

void IProcessCommandHandler::RouterNotImplemented(const wchar_t* operation, const ReceivedRouterBCmd& record) const
{
  if (kxhelper::GetLogLevel() > 400)
    return;
  const std::wstring text = std::wstring(L"IProcessCommandHandler[%1%]::") + operation +
                            L"(): Not implemented, ClientID: %2%, SenderID: %3%, Dump: %4%";
  kxhelper::LogF(400, text.c_str(), m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), record.SenderID,
                 record.Command.ToString());
}

boost::shared_ptr<Carrier> IProcessCommandHandler::GetCarrier(kxhelper::CarrierType carrier) const
{
  return boost::dynamic_pointer_cast<Carrier>(m_Session.GetCarrier(carrier));
}

std::wstring IProcessCommandHandler::GetCarrierAddressText(kxhelper::CarrierType carrier) const
{
  const boost::shared_ptr<Carrier> found = GetCarrier(carrier);
  return found ? IProcessCommandHandlerDetail::AddressText(found->GetRemoteAddress()) : std::wstring();
}

void IProcessCommandHandler::ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                                   const boost::shared_ptr<kxhelper::CRCmdAck>& ack)
{
  using namespace kxhelper;
  if (ack)
    ack->GetContent().result = kxrcmd::AckSuccess;
  switch (command.type)
  {
  case CMD_IDENTIFY:
    ReceiveCmdIdentify(command, carrier);
    return;
  case CMD_REQUESTCONNECT:
    CmdRequestConnect(command);
    return;
  case CMD_DISCONNECT:
    ReceiveCmdDisconnect(command, carrier);
    return;
  case CMD_KXCONNECTIONFAILED:
    CmdKxConFailed(command);
    return;
  case CMD_PING:
    ReceivedCmdPing(command);
    return;
  case CMD_PINGOK:
    ReceivedCmdPingOk(command);
    return;
  case CMD_MASTERCOMMAND:
  case CMD_MASTERCOMMAND_ENCRYPTED:
    ReceivedMasterCommand(command);
    return;
  case CMD_MASTERRESPONSE:
  case CMD_MASTERRESPONSE_ENCRYPTED:
    ReceivedMasterResponse(command);
    return;
  case CMD_NOPARTNERCONNECT:
    CmdNoPartnerConnect();
    return;
  case CMD_CONNECTTOWAITINGTHREAD:
    CmdConnectToWaitingthread(command);
    return;
  case CMD_SESSIONMODE:
    CmdSessionMode(command);
    return;
  case CMD_REQUESTROUTINGSESSION:
    CmdRequestRoutingSession(command);
    return;
  case CMD_TIMEOUT:
    CmdTimeout(command);
    return;
  case CMD_KEEPALIVEBEEP:
    ReceiveKeepAliveBeep(carrier);
    return;
  case CMD_STARTLOGGING:
  case CMD_ACK:
    return;
  case CMD_KEEPALIVEREQUEST:
    CmdKeepaliveRequest(command);
    return;
  case CMD_OK:
    CmdOk(command);
    return;
  case CMD_FAILED:
    CmdFailed(command);
    return;
  case CMD_REQUESTKEEPALIVE2:
    ReceiveCmdRequestKeepAlive(command, carrier);
    return;
  case CMD_DISCONNECT_SWITCHEDTOUDP:
    CmdDisconnectSwitchToUDP();
    return;
  case CMD_SENDMODE_UDP:
    CmdSendmodeUDP(command);
    return;
  case CMD_KEEPALIVEREQUEST_ANSWER:
    CmdKeepAliveRequestAnswer(command);
    return;
  case CMD_ROUTE_CMD_TO_CLIENT:
    CmdRouteCmdToClient(command);
    return;
  case CMD_NEW_MASTERLOGIN:
    CmdNewMasterLogin(command);
    return;
  case CMD_BUDDY:
  case CMD_BUDDY_ENCRYPTED:
    ReceivedCmdBuddy(command);
    return;
  case CMD_REQUESTROUTE_BUDDY:
    CmdRequestRouteBuddy(command);
    return;
  case CMD_REQUESTROUTE_ENCRYPTED:
    CmdRequestRouteEncrypted(command);
    return;
  case CMD_ENDSESSION:
    CmdEndSession(command, carrier);
    return;
  case CMD_SESSIONID:
    CmdSessionID(command);
    return;
  case CMD_RECONNECT_TO_SESSION:
    CmdReconnectToSession(command, carrier);
    return;
  case CMD_RECONNECT_TO_SESSION_ANSWER:
    CmdReconnectToSessionAnswer(command, carrier);
    return;
  case CMD_MEETING_CONTROL:
    CmdMeetingControl(command);
    return;
  case CMD_CARRIER_SWITCH:
    CmdCarrierSwitch(command);
    return;
  case CMD_MEETING_AUTHENTICATION:
    CmdMeetingAuthentication(command);
    return;
  case CMD_ROUTERCMD:
    CmdRouterCmd(command, carrier);
    return;
  case CMD_PARTNERRECONNECT:
    CmdPartnerReconnect(command);
    return;
  case CMD_CONGESTION_CONTROL:
    CmdCongestionControl(command);
    return;
  case CMD_BANDWIDTH_TEST:
    CmdBandwidthTest(command, carrier);
    return;
  case CMD_BUDDY_RUZ:
    ReceivedCmdBuddyRuz(command);
    return;
  case CMD_REQUEST_UDP_TO_ROUTER:
    CmdRequestUdpToRouter(command);
    return;
  default:
    UnknownCommand(command, carrier, ack);
    return;
  }
}

void IProcessCommandHandler::UnknownCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                            const boost::shared_ptr<kxhelper::CRCmdAck>& ack)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::LogF(400,
                   L"IProcessCommandHandler[%1%]::ProcessGatewayCommand(): Receive Unknown Command: %2%, ClientID "
                   L"%3%, ClientIP: %4%",
                   m_Session.GetRemoteSessionNumber(), kxhelper::GetCommandTypeName(command.type),
                   m_Session.GetClientID(), GetCarrierAddressText(carrier));
  if (ack)
    ack->SetResult(IProcessCommandHandlerDetail::EmptyPayload(), kxrcmd::AckNotHandled);
}

void IProcessCommandHandler::ProcessRoutedData(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::Log(L"IProcessCommandHandler::ProcessRoutedData() not implemented", 400);
}

void IProcessCommandHandler::CmdDataStream(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"CmdDataStream");
}

IProcessCommandHandler::OpenBucket* IProcessCommandHandler::FindOrOpenBucket(uint32_t streamId)
{
  const auto found = m_Buckets.find(streamId);
  if (found != m_Buckets.end())
    return &found->second;
  // Stream ids come from the peer: the bookkeeping is bounded per handler and per process.
  if (m_Buckets.size() >= MaxOpenBuckets)
    return nullptr;
  if (++IProcessCommandHandlerDetail::s_OpenBuckets > MaxOpenBucketsPerProcess)
  {
    --IProcessCommandHandlerDetail::s_OpenBuckets;
    return nullptr;
  }
  return &m_Buckets[streamId];
}

void IProcessCommandHandler::CloseBucket(std::map<uint32_t, OpenBucket>::iterator bucket)
{
  m_Buckets.erase(bucket);
  --IProcessCommandHandlerDetail::s_OpenBuckets;
}

void IProcessCommandHandler::CmdDataBucketStream(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  namespace Detail = IProcessCommandHandlerDetail;
  uint32_t streamId = 0;
  uint32_t packetId = 0;
  uint16_t flags = 0;
  try
  {
    const kxhelper::CCmdDataStream header(command);
    streamId = header.GetStreamId();
    packetId = header.GetPacketId();
    flags = header.GetFlags();
  }
  catch (const kxhelper::CCmdDataStreamException&)
  {
    return;
  }
  const bool last = (flags & Detail::LastCommandOfBucket) != 0;
  OpenBucket* bucket = FindOrOpenBucket(streamId);
  if (bucket)
  {
    if (!last && bucket->startTime == 0)
      // 0 means "no start": a clock at 0 still opens the bucket.
      bucket->startTime = std::max<uint64_t>(m_Clock(), 1);
    bucket->bytes += command.GetV1FramedSize();
  }
  if (!last)
    return;

  uint32_t duration = 0;
  uint64_t bytes = 0;
  if (bucket)
  {
    if (bucket->startTime != 0)
    {
      // A steady clock never goes back; an injected one that does gives 0, never a huge interval.
      const uint64_t now = m_Clock();
      duration = now > bucket->startTime ? static_cast<uint32_t>(now - bucket->startTime) : 0;
    }
    bytes = bucket->bytes;
    CloseBucket(m_Buckets.find(streamId));
  }

  BucketStreamAck ack;
  ack.sequenceNumber = packetId;
  ack.streamId = streamId;
  ack.receiveDuration = duration;
  m_Session.SendCmd(ack.ToCommand(), SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);

  if (duration != 0 && bytes > Detail::MeasuredBucketMinimumBytes)
  {
    ++m_MeasuredBuckets;
    m_MeasuredBytes += bytes;
    m_MeasuredTime += duration;
  }
  if (m_MeasuredBuckets >= Detail::MeasuredBucketCount)
  {
    const double throughput = static_cast<double>(m_MeasuredBytes) / (static_cast<double>(m_MeasuredTime) / 1000000.0);
    // Tiny durations with many bytes would not fit: the result saturates.
    m_BucketThroughput = throughput >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                             ? std::numeric_limits<uint32_t>::max()
                             : static_cast<uint32_t>(throughput);
    m_MeasuredBuckets = 0;
    m_MeasuredBytes = 0;
    m_MeasuredTime = 0;
  }
}

void IProcessCommandHandler::CmdDataBucketStreamAck(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"CmdDataBucketStreamAck");
}

void IProcessCommandHandler::CmdDataDirected(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"CmdDataDirected");
}

void IProcessCommandHandler::RemoteSessionEnded(const boost::shared_ptr<ICarrier>&, bool)
{
}

bool IProcessCommandHandler::AcceptRemoteAddressChange(const boost::asio::ip::address&, kxhelper::CarrierType)
{
  return true;
}

void IProcessCommandHandler::NotifyReconnectPossible()
{
}

void IProcessCommandHandler::NotifyConnectionTerminatedForcibly()
{
}

void IProcessCommandHandler::NotifyReconnectAnswered(bool)
{
}

void IProcessCommandHandler::NotifyEndSessionReceived(kxhelper::CarrierType, uint32_t)
{
}

void IProcessCommandHandler::CancelTimers()
{
}

bool IProcessCommandHandler::IsReconnectAllowed()
{
  return false;
}

void IProcessCommandHandler::ProcessRouterCmdCCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                                  const kxhelper::tRouterCmd&,
                                                  const boost::shared_ptr<kxhelper::CRCmdAck>& ack)
{
  ProcessGatewayCommand(command, carrier, ack);
}

void IProcessCommandHandler::NotifyLastConnectionRemoved()
{
}

void IProcessCommandHandler::NotifyReconnectSucceeded()
{
}

void IProcessCommandHandler::ReceiveCmdIdentify(const kxhelper::CCommand& command, kxhelper::CarrierType carrier)
{
  namespace Detail = IProcessCommandHandlerDetail;
  const size_t size = ReceivedPayloadSize(command);
  if (size < Detail::IdentificationMinimumSize)
  {
    kxhelper::LogF(300,
                   L"IProcessCommandHandler[%1%]::ReceiveCmdIdentify(): CCommand has wrong size (%2% Bytes), IP: %3%",
                   m_Session.GetRemoteSessionNumber(), command.length, GetCarrierAddressText(carrier));
    return;
  }

  // A field the length or the flags do not cover stays 0.
  IdentificationRecord record{};
  kxhelper::ByteReader reader(command.GetData(), size);
  uint32_t gatewayLevel = 0;
  reader.Read(record[0]);
  reader.Read(record[1]);
  reader.Read(gatewayLevel);
  reader.Read(record[3]);
  reader.Read(record[4]);
  if (size >= Detail::IdentificationFullSize)
  {
    record[2] = gatewayLevel;
    reader.Read(record[5]);
    reader.Read(record[6]);
    reader.Read(record[7]);
    if (record[4] < MinorVersionFeatureFlags)
      record[5] = 0;
    if ((record[5] & Detail::FeatureCapabilityBits1) == 0)
      record[6] = 0;
    if ((record[5] & Detail::FeatureCapabilityBits2) == 0)
      record[7] = 0;
  }

  // The partner's client ID is taken as it comes: the secure network authenticates the partner.
  const uint32_t clientID = record[0];
  const uint32_t current = m_Session.GetClientID();
  if (current != 0 && clientID != 0 && current != clientID)
  {
    kxhelper::LogF(300, L"IProcessCommandHandler[%1%]::ReceiveCmdIdentify(): ClientID %2% already set (%3%), IP %4%",
                   m_Session.GetRemoteSessionNumber(), clientID, current, GetCarrierAddressText(carrier));
    return;
  }
  if (clientID != 0)
    m_Session.setClientID(clientID);

  m_Session.SetIdentification(record);
  if (record[4] >= MinorVersionFeatureFlags)
    m_Session.SetFeatureFlags(record[5]);
  if (record[4] >= MinorVersionSessionID && m_Session.GetDirection() == Dir_Incoming)
  {
    m_Session.SetSupportsEndSession(true);
    const std::pair<uint32_t, uint16_t> sessionID = m_Session.GetOrCreateSessionID();
    std::vector<unsigned char> data;
    kxhelper::ByteWriter writer(data);
    writer.Write(Detail::SessionIDRecordSize);
    writer.Write(sessionID.second);
    writer.Write(sessionID.first);
    m_Session.SendCmd(kxhelper::CCommand(kxhelper::CMD_SESSIONID, data.data(), data.size()), SendHandler(),
                      SendHandler(), carrier);
  }
  HandleIdentification(record);
}

void IProcessCommandHandler::HandleIdentification(const IdentificationRecord&)
{
}

void IProcessCommandHandler::ReceiveCmdDisconnect(const kxhelper::CCommand& command, kxhelper::CarrierType carrier)
{
  if (const boost::shared_ptr<Carrier> found = GetCarrier(carrier))
  {
    found->ReceiveCmdDisconnect(command);
    return;
  }
  kxhelper::LogF(100,
                 L"IProcessCommandHandler[%1%]::ReceiveCmdDisconnect: received CMD_DISCONNECT for non-existing carrier "
                 L"%2%, ClientID %3%",
                 m_Session.GetRemoteSessionNumber(), kxhelper::CarrierTypeToString(carrier), m_Session.GetClientID());
}

void IProcessCommandHandler::ReceiveKeepAliveBeep(kxhelper::CarrierType carrier)
{
  if (const boost::shared_ptr<Carrier> found = GetCarrier(carrier))
  {
    found->ReceiveKeepAliveBeep();
    return;
  }
  kxhelper::LogF(100,
                 L"IProcessCommandHandler[%1%]::ReceiveKeepAliveBeep(): received KeepAliveBeep for non-existing "
                 L"carrier %2%, ClientID %3%",
                 m_Session.GetRemoteSessionNumber(), static_cast<int32_t>(carrier), m_Session.GetClientID());
}

void IProcessCommandHandler::ReceivedCmdPingOk(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedCmdPingOk");
}

void IProcessCommandHandler::ReceiveCmdRequestKeepAlive(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"ReceiveCmdRequestKeepAlive");
}

void IProcessCommandHandler::ReceivedCmdPing(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedCmdPing");
}

void IProcessCommandHandler::ReceivedCmdBuddy(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedCmdBuddy");
}

void IProcessCommandHandler::ReceivedCmdBuddyRuz(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedCmdBuddyRuz");
}

void IProcessCommandHandler::CmdRequestRouteBuddy(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRequestRouteBuddy");
}

void IProcessCommandHandler::CmdRequestRouteEncrypted(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRequestRouteEncrypted");
}

void IProcessCommandHandler::RCmdStartMeeting(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdStartMeeting", record);
}

void IProcessCommandHandler::RCmdCompleteRoutingMap(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdCompleteRoutingMap", record);
}

void IProcessCommandHandler::RCmdChangeRoutingMap(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdChangeRoutingMap", record);
}

namespace IProcessCommandHandlerDetail
{
std::atomic<uint64_t> s_RejectedRouterAnswers{0};
} // namespace IProcessCommandHandlerDetail

bool IProcessCommandHandler::IsAnswerFromTarget(const wchar_t* operation, const std::pair<uint32_t, uint32_t>& key,
                                                uint32_t sender) const
{
  // Command ids are sequential and easy to guess: only the client that was asked may complete
  // the wait for its answer.
  if (sender == key.second)
    return true;
  ++IProcessCommandHandlerDetail::s_RejectedRouterAnswers;
  kxhelper::LogF(300,
                 L"IProcessCommandHandler[%1%]::%2%(): Answer for CmdID %3% to TargetID %4% from SenderID %5% "
                 L"ignored",
                 m_Session.GetRemoteSessionNumber(), operation, key.first, key.second, sender);
  return false;
}

uint64_t IProcessCommandHandler::GetRejectedRouterAnswerCount()
{
  return IProcessCommandHandlerDetail::s_RejectedRouterAnswers.load();
}

void IProcessCommandHandler::RCmdAck(const ReceivedRouterBCmd& record)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(CAsioStatistics::RecvRCmdAckCounter, 1);
  const std::pair<uint32_t, uint32_t> key = IProcessCommandHandlerDetail::AckKey(record.Command);
  const uint32_t sender = record.SenderID;
  if (!IsAnswerFromTarget(L"RCmdAck", key, sender))
    return;
  const kxrcmd::AckResult result = static_cast<kxrcmd::AckResult>(record.Command.GetParamUInt(3).second);
  const kxhelper::ByteArrayTuple payload = record.Command.GetParam(4);
  // The acknowledgement map is entered outside the session's strand.
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [key, sender, result, payload]() {
    kxhelper::RCmdAckMap::RemoveAckHandler(key.first, key.second, sender, result, payload);
  });
}

void IProcessCommandHandler::RCmdNoRoute(const ReceivedRouterBCmd& record)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(CAsioStatistics::RecvRCmdNoRouteCounter, 1);
  const std::pair<uint32_t, uint32_t> key = IProcessCommandHandlerDetail::AckKey(record.Command);
  const uint32_t sender = record.SenderID;
  // The relay that found no route answers with its own id: such an answer is taken only where
  // the router speaks, on the main outgoing keep-alive session.
  const bool fromRouter =
      m_Session.GetSessionType() == SessionType_MainKeepAliveConnection && m_Session.GetDirection() == Dir_Outgoing;
  if (!fromRouter && !IsAnswerFromTarget(L"RCmdNoRoute", key, sender))
    return;
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [key, sender]() {
    kxhelper::RCmdAckMap::RemoveAckHandler(key.first, key.second, sender, kxrcmd::AckNoRoute,
                                           IProcessCommandHandlerDetail::EmptyPayload());
  });
}

void IProcessCommandHandler::RCmdPingRouter(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdPingRouter", record);
}

void IProcessCommandHandler::RCmdPingRouterResponse(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdPingRouterResponse", record);
}

void IProcessCommandHandler::RCmdPing(const ReceivedRouterBCmd& record)
{
  kxhelper::LogF(70, L"IProcessCommandHandler[%1%]::RCmdPing(): Received ping from %2%",
                 m_Session.GetRemoteSessionNumber(), record.SenderID);
  if (record.Ack)
    record.Ack->SetResult(IProcessCommandHandlerDetail::EmptyPayload(), kxrcmd::AckSuccess);
}

void IProcessCommandHandler::RCmdSecureNetwork(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdSecureNetwork", record);
}

void IProcessCommandHandler::RCmdCompleteProviderRegistrationMap(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdCompleteProviderRegistrationMap", record);
}

void IProcessCommandHandler::RCmdChangeProviderRegistrationMap(const ReceivedRouterBCmd& record)
{
  RouterNotImplemented(L"RCmdChangeProviderRegistrationMap", record);
}

void IProcessCommandHandler::CmdKeepaliveRequest(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdKeepaliveRequest");
}

void IProcessCommandHandler::CmdRequestRoutingSession(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRequestRoutingSession");
}

void IProcessCommandHandler::CmdConnectToWaitingthread(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdConnectToWaitingthread");
}

void IProcessCommandHandler::CmdRequestConnect(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRequestConnect");
}

void IProcessCommandHandler::CmdSessionMode(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdSessionMode");
}

void IProcessCommandHandler::CmdTimeout(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdTimeout");
}

void IProcessCommandHandler::CmdDisconnectSwitchToUDP()
{
  NotImplemented(L"CmdDisconnectSwitchToUDP");
}

void IProcessCommandHandler::CmdNoPartnerConnect()
{
}

void IProcessCommandHandler::CmdSendmodeUDP(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdSendmodeUDP");
}

void IProcessCommandHandler::CmdNewMasterLogin(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdNewMasterLogin");
}

void IProcessCommandHandler::CmdRouteCmdToClient(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRouteCmdToClient");
}

void IProcessCommandHandler::ReceivedMasterResponse(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedMasterResponse");
}

void IProcessCommandHandler::ReceivedMasterCommand(const kxhelper::CCommand&)
{
  NotImplemented(L"ReceivedMasterCommand");
}

void IProcessCommandHandler::CmdKxConFailed(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdKxConFailed");
}

void IProcessCommandHandler::CmdEndSession(const kxhelper::CCommand& command, kxhelper::CarrierType carrier)
{
  if (const boost::shared_ptr<Carrier> found = GetCarrier(carrier))
  {
    found->CmdEndSession(command);
    return;
  }
  kxhelper::LogF(200,
                 L"IProcessCommandHandler[%1%]::CmdEndSession(): received CmdEndSession for non-existing carrier %2%, "
                 L"ClientID: %3%",
                 m_Session.GetRemoteSessionNumber(), kxhelper::CarrierTypeToString(carrier), m_Session.GetClientID());
}

void IProcessCommandHandler::CmdSessionID(const kxhelper::CCommand& command)
{
  const size_t size = ReceivedPayloadSize(command);
  if (size < IProcessCommandHandlerDetail::SessionIDRecordSize)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::Log(L"IProcessCommandHandler::CmdSessionID: sData too short", 300);
    return;
  }
  kxhelper::ByteReader reader(command.GetData(), size);
  uint16_t recordSize = 0;
  uint16_t reconnectCheck = 0;
  uint32_t sessionID = 0;
  reader.Read(recordSize);
  reader.Read(reconnectCheck);
  reader.Read(sessionID);
  m_Session.SetSupportsEndSession(true);
  m_Session.SetSessionID(sessionID, reconnectCheck);
}

void IProcessCommandHandler::CmdReconnectToSession(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"CmdReconnectToSession");
}

void IProcessCommandHandler::CmdReconnectToSessionAnswer(const kxhelper::CCommand& command,
                                                         kxhelper::CarrierType carrier)
{
  const size_t size = ReceivedPayloadSize(command);
  if (size < 4)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::Log(L"IProcessCommandHandler::CmdReconnectToSessionAnswer(). sData is too short", 300);
    return;
  }
  if (const boost::shared_ptr<Carrier> found = GetCarrier(carrier))
  {
    found->ProcessReconnectToSessionAnswer(command.GetData(), size);
    return;
  }
  kxhelper::LogF(200,
                 L"IProcessCommandHandler[%1%]::CmdReconnectToSessionAnswer(): received for non-existing carrier %2%, "
                 L"ClientID: %3%",
                 m_Session.GetRemoteSessionNumber(), kxhelper::CarrierTypeToString(carrier), m_Session.GetClientID());
}

void IProcessCommandHandler::CmdOk(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdOk");
}

void IProcessCommandHandler::CmdFailed(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdFailed");
}

void IProcessCommandHandler::CmdKeepAliveRequestAnswer(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdKeepAliveRequestAnswer");
}

void IProcessCommandHandler::CmdMeetingControl(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdMeetingControl");
}

void IProcessCommandHandler::CmdCarrierSwitch(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdCarrierSwitch");
}

void IProcessCommandHandler::CmdMeetingAuthentication(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdMeetingAuthentication");
}

void IProcessCommandHandler::CmdCongestionControl(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdCongestionControl");
}

void IProcessCommandHandler::CmdRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrier)
{
  const size_t size = ReceivedPayloadSize(command);
  if (size < kxhelper::tRouterCmd::Size)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogF(300, L"IProcessCommandHandler[%1%]::CmdRouterCmd(): cmd too short, %2% bytes, Dump:\n%3%",
                     m_Session.GetRemoteSessionNumber(), command.length,
                     kxhelper::HexDump(command.GetData(), std::min(size, IProcessCommandHandlerDetail::MaxDumpBytes)));
    return;
  }
  const kxhelper::tRouterCmd header = kxhelper::tRouterCmd::Read(command.GetData());
  if (!m_Session.HasFeatureFlags(IProcessCommandHandlerDetail::FeatureRouterCommands))
  {
    kxhelper::LogF(300,
                   L"IProcessCommandHandler[%1%]::CmdRouterCmd(): RCmd not supported, ClientID %2%, SenderID: %3%, "
                   L"TargetID: %4%",
                   m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), header.SenderID, header.TargetID);
    return;
  }
  if (!m_RouterCommandHandler)
  {
    kxhelper::LogF(300, L"IProcessCommandHandler[%1%]::CmdRouterCmd(): no relay installed, SenderID: %2%",
                   m_Session.GetRemoteSessionNumber(), header.SenderID);
    return;
  }
  m_RouterCommandHandler->ReceivedRouterCmd(command, carrier, header);
}

void IProcessCommandHandler::CmdPartnerReconnect(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdPartnerReconnect");
}

void IProcessCommandHandler::CmdBandwidthTest(const kxhelper::CCommand&, kxhelper::CarrierType)
{
  NotImplemented(L"CmdBandwidthTest");
}

void IProcessCommandHandler::CmdRequestUdpToRouter(const kxhelper::CCommand&)
{
  NotImplemented(L"CmdRequestUdpToRouter");
}

void IProcessCommandHandler::ProcessRouterCmdBCmd(const ReceivedRouterBCmd& record)
{
  namespace Detail = IProcessCommandHandlerDetail;
  const uint8_t commandClass = record.Command.GetCommandClass();
  const uint8_t type = record.Command.GetCommandType();
  if (commandClass == Detail::ClassSecureNetwork)
  {
    RCmdSecureNetwork(record);
    return;
  }
  if (commandClass == Detail::ClassRouterControl)
  {
    if (type == 1)
    {
      RCmdAck(record);
      return;
    }
    if (type == 2)
    {
      RCmdNoRoute(record);
      return;
    }
    kxhelper::LogF(400,
                   L"IProcessCommandHandler[%1%]::ProcessRouterCmdBCmd(): Received unexpected RouterControlCommand %2%",
                   m_Session.GetRemoteSessionNumber(), record.Command.ToString());
  }
  else if (commandClass == Detail::ClassRouterCommand)
  {
    switch (type)
    {
    case 1:
      RCmdStartMeeting(record);
      return;
    case 7:
      RCmdCompleteRoutingMap(record);
      return;
    case 8:
      RCmdChangeRoutingMap(record);
      return;
    case 11:
      RCmdPingRouter(record);
      return;
    case 12:
      RCmdPingRouterResponse(record);
      return;
    case 13:
      RCmdPing(record);
      return;
    case 17:
      RCmdCompleteProviderRegistrationMap(record);
      return;
    case 18:
      RCmdChangeProviderRegistrationMap(record);
      return;
    default:
      break;
    }
    kxhelper::LogF(
        400,
        L"IProcessCommandHandler[%1%]::ProcessRouterCmdBCmd(): Received unexpected RouterCommand from %2% via %3%: %4%",
        m_Session.GetRemoteSessionNumber(), record.SenderID, m_Session.GetClientID(), record.Command.ToString());
  }
  else
  {
    kxhelper::LogF(
        400, L"IProcessCommandHandler[%1%]::ProcessRouterCmdBCmd(): Received unexpected BCommand from %2% via %3%: %4%",
        m_Session.GetRemoteSessionNumber(), record.SenderID, m_Session.GetClientID(), record.Command.ToString());
  }
  if (record.Ack)
    record.Ack->SetResult(Detail::EmptyPayload(), kxrcmd::AckNotHandled);
}

void DispatchDataCommand(IProcessCommandHandler& handler, const kxhelper::CCommand& command,
                         kxhelper::CarrierType carrier)
{
  using namespace kxhelper;
  switch (command.type)
  {
  case CMD_DATA_STREAM:
  case CMD_DATA_STREAM_DOUBLE_LAYERED:
    handler.CmdDataStream(command, carrier);
    return;
  case CMD_DATA_DIRECTED:
    handler.CmdDataDirected(command, carrier);
    return;
  case CMD_DATA_BUCKET_STREAM:
  case CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED:
    handler.CmdDataBucketStream(command, carrier);
    return;
  case CMD_DATA_BUCKET_STREAM_ACK:
    handler.CmdDataBucketStreamAck(command, carrier);
    return;
  default:
    handler.ProcessRoutedData(command, carrier);
    return;
  }
}

const boost::shared_ptr<kxhelper::CRCmdAck> IProcessCommandHandler::NoAck;

} // namespace kxdadivor
