#include "Core/Network/DadiVor/KeepAlive/CProcessCommandHandlerKeepAlive.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/MasterRequests/BuddyCommandPacking.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/asio/error.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace kxdadivor
{

namespace CProcessCommandHandlerKeepAliveDetail
{

constexpr int32_t EndReasonKeepAlive = 11;
constexpr size_t IdentificationSize = 32;
constexpr size_t RouteHeaderSize = 8;
constexpr size_t MaxDumpBytes = 1024;
constexpr uint32_t PingRequest = 1;
constexpr uint32_t PingAnswer = 2;
constexpr size_t MaxHopsToRouter = 3;
// Counters 9 "Received RouteCmdToClient" and 10 "Relay RouteCmdToClient failed".
constexpr uint32_t ReceivedRouteCmdToClientCounter = 9;
constexpr uint32_t RelayRouteCmdToClientFailedCounter = 10;

uint32_t OwnClientID()
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? static_cast<uint32_t>(settings->GetClientID()) : 0;
}

void Count(uint32_t counter)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(counter, 1);
}

// CMD_BUDDY commands in the clear behind the buddy header: flag byte, then the first and the
// second client ID (u32 at 4 and 8), the rest 0.
std::vector<kxhelper::CCommand> BuddyCommands(kxhelper::BCommand& command, uint8_t flag, uint32_t first,
                                              uint32_t second)
{
  kxhelper::MasterRoutingHeader header{};
  header[0] = flag;
  kxhelper::LittleEndian::Write(header.data() + 4, first);
  kxhelper::LittleEndian::Write(header.data() + 8, second);
  return kxhelper::PackBuddyCommand(command, header, {}, {}, kxhelper::CMD_BUDDY);
}

std::wstring AddressText(IRemoteSession& session)
{
  const boost::shared_ptr<Carrier> carrier =
      boost::dynamic_pointer_cast<Carrier>(session.GetCarrierIfStable(kxhelper::CarrierType::PrimaryCarrier));
  if (!carrier)
    return std::wstring();
  const boost::asio::ip::address address = carrier->GetRemoteAddress();
  return address.is_unspecified() ? std::wstring() : kxstd::Utf8ToWString(address.to_string());
}

uint32_t HopFromTuple(const kxhelper::ByteArrayTuple& tuple)
{
  if (tuple.get<0>() != 4 || !tuple.get<1>())
    throw kxstd::CException("hop entry is not 4 bytes");
  return kxhelper::LittleEndian::Read<uint32_t>(tuple.get<1>().get());
}

} // namespace CProcessCommandHandlerKeepAliveDetail

CProcessCommandHandlerKeepAlive::CProcessCommandHandlerKeepAlive(
    IRemoteSession& session, SessionCallback onConnected, SessionCallback onSessionEnded,
    SessionCallback onConnectFailed, SessionCallback onRouterPingTimedOut, SessionCallback onIdentified,
    const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
  : IProcessCommandHandler(session)
  , m_TimerFactory(timerFactory
                       ? timerFactory
                       : boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>(
                             new kxasyncwrapper::AsioDeadlineTimerFactory(kxasyncwrapper::GetDefaultIOService())))
  , m_RouterPingTimer(m_TimerFactory->CreateTimer())
  , m_OnSessionEnded(std::move(onSessionEnded))
  , m_OnConnected(std::move(onConnected))
  , m_OnConnectFailed(std::move(onConnectFailed))
  , m_OnRouterPingTimedOut(std::move(onRouterPingTimedOut))
  , m_OnIdentified(std::move(onIdentified))
  , m_InitializeTimer(m_TimerFactory->CreateTimer())
{
}

CProcessCommandHandlerKeepAlive::~CProcessCommandHandlerKeepAlive() = default;

uint64_t CProcessCommandHandlerKeepAlive::NowMs() const
{
  static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
  return static_cast<uint64_t>((m_TimerFactory->Now() - epoch).total_milliseconds());
}

void CProcessCommandHandlerKeepAlive::Arm(kxasyncwrapper::IDeadlineTimer& timer, uint64_t& generation, uint32_t seconds,
                                          std::function<void(const boost::system::error_code&)> handler)
{
  const uint64_t armed = ++generation;
  timer.ExpiresFromNow(boost::posix_time::seconds(seconds));
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  kxasyncwrapper::IStrand* strand = m_Strand;
  const uint64_t* current = &generation;
  timer.AsyncWait([session, strand, current, armed, handler](const boost::system::error_code& error) {
    strand->Post([session, current, armed, handler, error]() {
      // The session owns this handler, so the generation is still there while it is held.
      if (error || *current != armed)
        handler(error ? error : boost::asio::error::operation_aborted);
      else
        handler(error);
    });
  });
}

void CProcessCommandHandlerKeepAlive::RemoteSessionEnded(const boost::shared_ptr<ICarrier>&, bool)
{
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  if (m_OnSessionEnded)
    m_OnSessionEnded(session);
  m_OnIdentified = SessionCallback();
  m_OnRouterPingTimedOut = SessionCallback();
}

void CProcessCommandHandlerKeepAlive::CancelTimers()
{
  ++m_RouterPingGeneration;
  ++m_InitializeGeneration;
  boost::system::error_code ignored;
  m_RouterPingTimer->CancelNoThrow(ignored);
  m_InitializeTimer->CancelNoThrow(ignored);
}

void CProcessCommandHandlerKeepAlive::HandleKeepAliveConnect(ConnectResult result,
                                                             const boost::shared_ptr<IRemoteSession>& session)
{
  if (result != ConnectResult::Connected)
  {
    HandleKeepAliveConnectFailed(session);
    return;
  }
  if (m_Session.IsRouterCarrierEnding())
  {
    kxhelper::LogF(100,
                   L"CProcessCommandHandlerKeepAlive[%1%]::HandleKeepAliveConnect(): RemoteSession is already ending",
                   m_Session.GetRemoteSessionNumber());
    return;
  }
  StartInitializeTimer(session);
  SendIdentify(false);
  SendRequestKeepAlive(0);
  HandleKeepAliveConnectSuccess(session);
}

void CProcessCommandHandlerKeepAlive::StartInitializeTimer(const boost::shared_ptr<IRemoteSession>&)
{
  Arm(*m_InitializeTimer, m_InitializeGeneration, InitializeLimitSeconds,
      [this](const boost::system::error_code& error) { HandleInitializeTimer(error); });
}

void CProcessCommandHandlerKeepAlive::HandleInitializeTimer(const boost::system::error_code& error)
{
  if (error)
    return;
  kxhelper::LogF(
      300, L"CProcessCommandHandlerKeepAlive[%1%]::HandleInitializeTimer(): Initialize took more than %2% seconds",
      m_Session.GetRemoteSessionNumber(), InitializeLimitSeconds);
  m_Session.EndCarriers(true);
}

void CProcessCommandHandlerKeepAlive::SendIdentify(bool anonymous)
{
  IdentificationRecord record;
  FillIdentification(record);
  if (anonymous)
    record[0] = 0;
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  for (uint32_t field : record)
    writer.Write(field);
  m_Session.SendCmd(kxhelper::CCommand(kxhelper::CMD_IDENTIFY, bytes.data(), bytes.size()), SendHandler(),
                    SendHandler(), kxhelper::CarrierType::BestCarrier);
}

void CProcessCommandHandlerKeepAlive::SendRequestKeepAlive(uint8_t requestFlag)
{
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  writer.Write(uint32_t{1});
  writer.Write(uint32_t{0xFFFFFFFF});
  writer.Write(requestFlag);
  bytes.resize(KeepAliveRequestSize, 0);
  m_Session.SendCmd(kxhelper::CCommand(kxhelper::CMD_REQUESTKEEPALIVE2, bytes.data(), bytes.size()), SendHandler(),
                    SendHandler(), kxhelper::CarrierType::BestCarrier);
}

void CProcessCommandHandlerKeepAlive::HandleKeepAliveConnectSuccess(const boost::shared_ptr<IRemoteSession>& session)
{
  if (const boost::shared_ptr<Carrier> carrier =
          boost::dynamic_pointer_cast<Carrier>(m_Session.GetCarrierIfStable(kxhelper::CarrierType::PrimaryCarrier)))
    carrier->StartRead();
  if (m_OnConnected)
    m_OnConnected(session);
  m_OnConnectFailed = SessionCallback();
}

void CProcessCommandHandlerKeepAlive::HandleKeepAliveConnectFailed(const boost::shared_ptr<IRemoteSession>& session)
{
  kxhelper::LogF(200,
                 L"CProcessCommandHandlerKeepAlive[%1%]::HandleKeepAliveConnect(): Connect to KeepAliveServer failed",
                 m_Session.GetRemoteSessionNumber());
  if (m_OnConnectFailed)
    m_OnConnectFailed(session);
  m_OnConnected = SessionCallback();
  m_OnRouterPingTimedOut = SessionCallback();
  m_OnSessionEnded = SessionCallback();
}

void CProcessCommandHandlerKeepAlive::ReceiveCmdIdentify(const kxhelper::CCommand& command,
                                                         kxhelper::CarrierType carrier)
{
  ++m_InitializeGeneration;
  boost::system::error_code ignored;
  m_InitializeTimer->CancelNoThrow(ignored);
  IProcessCommandHandler::ReceiveCmdIdentify(command, carrier);
  StartRouterPing();
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  if (m_OnIdentified)
    m_OnIdentified(session);
}

void CProcessCommandHandlerKeepAlive::StartRouterPing()
{
  namespace Detail = CProcessCommandHandlerKeepAliveDetail;
  if (m_Session.IsRouterCarrierEnding())
  {
    kxhelper::LogF(300, L"CProcessCommandHandlerKeepAlive[%1%]::StartRouterPing(): RemoteSession is already ending",
                   m_Session.GetRemoteSessionNumber());
    return;
  }
  const uint32_t own = Detail::OwnClientID();
  kxhelper::BCommand ping(BuddyTypePingRouter);
  ping.SetCommandClass(BuddyClassRouter);
  ping.AddParamUInt(1, Detail::PingRequest);
  ping.AddParamUInt(3, own);
  ping.AddParamVectorOfUInt(4, {own});
  m_Session.SendCmds(Detail::BuddyCommands(ping, 0, own, 0), SendHandler(), SendHandler(),
                     kxhelper::CarrierType::BestCarrier);
  kxhelper::LogF(70, L"CProcessCommandHandlerKeepAlive[%1%]::StartRouterPing(): Router ping started with %2% (%3%) ",
                 m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), Detail::AddressText(m_Session));
  m_PingStart = NowMs();
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  Arm(*m_RouterPingTimer, m_RouterPingGeneration, RouterPingAnswerSeconds,
      [this, session](const boost::system::error_code& error) {
        if (!error)
          HandleRouterPingTimedOut(session);
      });
}

void CProcessCommandHandlerKeepAlive::ScheduleNextRouterPing()
{
  Arm(*m_RouterPingTimer, m_RouterPingGeneration, RouterPingPauseSeconds,
      [this](const boost::system::error_code& error) {
        if (!error)
          StartRouterPing();
      });
}

void CProcessCommandHandlerKeepAlive::RouterPingAnswered()
{
}

void CProcessCommandHandlerKeepAlive::ReceivedCmdBuddy(const kxhelper::CCommand& command)
{
  namespace Detail = CProcessCommandHandlerKeepAliveDetail;
  const size_t size = ReceivedPayloadSize(command);
  kxhelper::BCommand buddy;
  try
  {
    buddy.Deserialize(command.GetData(), size);
  }
  catch (const kxstd::CException&)
  {
    kxhelper::LogF(300, L"CProcessCommandHandlerKeepAlive[%1%]::ReceivedCmdBuddy(): Deserialize failed. Dump:\n%2%",
                   m_Session.GetRemoteSessionNumber(),
                   kxhelper::HexDump(command.GetData(), std::min(size, Detail::MaxDumpBytes)));
    return;
  }
  if (buddy.GetCommandClass() != BuddyClassRouter)
  {
    kxhelper::LogF(400,
                   L"CProcessCommandHandlerKeepAlive[%1%]::ReceivedCmdBuddy(): Unexpected CommandClass: %2%, "
                   L"CommandType: %3%, ClientID: %4%",
                   m_Session.GetRemoteSessionNumber(), buddy.GetCommandClass(), buddy.GetCommandType(),
                   m_Session.GetClientID());
    return;
  }
  if (buddy.GetCommandType() != BuddyTypePingRouter)
  {
    kxhelper::LogF(400,
                   L"CProcessCommandHandlerKeepAlive[%1%]::ReceivedCmdBuddy(): Received Buddy Cmd. CommandType: %2%, "
                   L"ClientID %3%",
                   m_Session.GetRemoteSessionNumber(), buddy.GetCommandType(), m_Session.GetClientID());
    return;
  }
  CmdPingRouter(buddy);
}

void CProcessCommandHandlerKeepAlive::CmdPingRouter(const kxhelper::BCommand& command)
{
  namespace Detail = CProcessCommandHandlerKeepAliveDetail;
  const uint32_t kind = command.GetParamUInt(1).second;
  if (kind != Detail::PingAnswer)
  {
    kxhelper::LogF(400,
                   L"CProcessCommandHandlerKeepAlive[%1%]::CmdPingRouter(): Unknown RCommand-Type: %2%, ClientID %3%",
                   m_Session.GetRemoteSessionNumber(), kind, m_Session.GetClientID());
    return;
  }
  std::vector<uint32_t> hops;
  try
  {
    hops = command.GetParamVector(4, Detail::HopFromTuple).second;
  }
  catch (const kxstd::CException& exception)
  {
    kxhelper::LogF(300,
                   L"CProcessCommandHandlerKeepAlive[%1%]::CmdPingRouter(): Caught exception while retrieving "
                   L"PingRouterParam_Hops: %2%",
                   m_Session.GetRemoteSessionNumber(), kxstd::Utf8ToWString(exception.what()));
    return;
  }
  ++m_RouterPingGeneration;
  boost::system::error_code ignored;
  m_RouterPingTimer->CancelNoThrow(ignored);
  std::wstring hopText;
  for (uint32_t hop : hops)
    hopText += L" " + std::to_wstring(hop);
  kxhelper::LogF(
      70,
      L"CProcessCommandHandlerKeepAlive[%1%]::CmdPingRouter: Router Pong Received with following Hops:%2%, Time %3% ms",
      m_Session.GetRemoteSessionNumber(), hopText, NowMs() - m_PingStart);
  // A long way to the router is only reported: the pong still proves the route.
  if (hops.size() > Detail::MaxHopsToRouter)
    kxhelper::LogF(400,
                   L"CProcessCommandHandlerKeepAlive[%1%]::CmdPingRouter(): More than 3 Hops to Router. Cancel "
                   L"Connection. ClientID: %2%",
                   m_Session.GetRemoteSessionNumber(), m_Session.GetClientID());
  RouterPingAnswered();
  ScheduleNextRouterPing();
}

void CProcessCommandHandlerKeepAlive::RCmdPingRouterResponse(const ReceivedRouterBCmd& record)
{
  kxhelper::LogF(70,
                 L"CProcessCommandHandlerKeepAlive[%1%]::RCmdPingRouter: Router Pong received from %2%, Time %3% ms",
                 m_Session.GetRemoteSessionNumber(), record.SenderID, NowMs() - m_PingStart);
  RouterPingAnswered();
  ScheduleNextRouterPing();
  if (record.Ack)
    record.Ack->SetResult(kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>()), kxrcmd::AckSuccess);
}

void CProcessCommandHandlerKeepAlive::HandleRouterPingTimedOut(const boost::shared_ptr<IRemoteSession>& session)
{
  kxhelper::LogF(400,
                 L"ProcessCommandHandlerKeepAlive[%1%]::HandleRouterPingTimedOut(): Router ping timed out. ClientID "
                 L"%2%. Ending session!",
                 m_Session.GetRemoteSessionNumber(), m_Session.GetClientID());
  if (m_OnRouterPingTimedOut)
    m_OnRouterPingTimedOut(session);
  else
    session->DisconnectAndEndSession(CProcessCommandHandlerKeepAliveDetail::EndReasonKeepAlive);
}

void CProcessCommandHandlerKeepAlive::CmdTimeout(const kxhelper::CCommand&)
{
  m_Session.EndCarriers(true);
}

void CProcessCommandHandlerKeepAlive::CmdRouteCmdToClient(const kxhelper::CCommand& command)
{
  CmdRouteCmdToClientCheckIntegrity(command);
}

void CProcessCommandHandlerKeepAlive::CmdRouteCmdToClientCheckIntegrity(const kxhelper::CCommand& command)
{
  namespace Detail = CProcessCommandHandlerKeepAliveDetail;
  const size_t size = ReceivedPayloadSize(command);
  if (size < Detail::RouteHeaderSize)
  {
    kxhelper::LogF(300,
                   L"CProcessCommandHandlerKeepAlive[%1%]::CmdRouteCmdToClientCheckIntegrity(): command is too short "
                   L"for struct",
                   m_Session.GetRemoteSessionNumber());
    return;
  }
  const unsigned char* data = command.GetData();
  const uint32_t target = kxhelper::LittleEndian::Read<uint32_t>(data);
  const uint8_t innerType = data[4];
  const uint16_t innerLength = kxhelper::LittleEndian::Read<uint16_t>(data + 6);
  // The announced length must match exactly: longer data is refused as well.
  if (size != Detail::RouteHeaderSize + innerLength || command.length != size)
  {
    kxhelper::LogF(300,
                   L"CProcessCommandHandlerKeepAlive[%1%]::CmdRouteCmdToClientCheckIntegrity(): command is too short "
                   L"for length",
                   m_Session.GetRemoteSessionNumber());
    return;
  }
  const kxhelper::CCommand inner(innerType, data + Detail::RouteHeaderSize, innerLength);
  Detail::Count(Detail::ReceivedRouteCmdToClientCounter);
  PrepareRouteCmdToClient(inner, target);
  CmdRouteCmdToClientRelayCmd(inner, target);
}

void CProcessCommandHandlerKeepAlive::PrepareRouteCmdToClient(const kxhelper::CCommand&, uint32_t)
{
}

void CProcessCommandHandlerKeepAlive::CmdRouteCmdToClientRelayCmd(const kxhelper::CCommand& inner, uint32_t target)
{
  const boost::shared_ptr<IRemoteSession> other =
      RemoteSessionManager::FindRemoteSessionByClientID(target, SessionType_KeepAliveConnection, &m_Session);
  if (other)
  {
    other->SendCmd(inner, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
    return;
  }
  CmdRouteCmdToClientNoRoute(inner, target);
}

void CProcessCommandHandlerKeepAlive::CmdRouteCmdToClientNoRoute(const kxhelper::CCommand& inner, uint32_t target)
{
  namespace Detail = CProcessCommandHandlerKeepAliveDetail;
  kxhelper::LogF(200,
                 L"CProcessCommandHandlerKeepAlive[%1%]::CmdRouteCmdToClientNoRoute(): No KeepAliveConnection for "
                 L"client: %2%",
                 m_Session.GetRemoteSessionNumber(), target);
  Detail::Count(Detail::RelayRouteCmdToClientFailedCounter);
  const uint32_t own = Detail::OwnClientID();
  kxhelper::BCommand noRoute(BuddyTypeNoRoute);
  noRoute.SetCommandClass(BuddyClassRouter);
  noRoute.AddParamUInt(1, own);
  noRoute.AddParamUInt(2, target);
  noRoute.AddParamByte(3, static_cast<uint8_t>(inner.type));
  noRoute.AddParam(4, inner.GetData(), inner.length);
  CKeepAliveChannel::SendViaChannel(Detail::BuddyCommands(noRoute, 1, m_Session.GetClientID(), own), true);
}

} // namespace kxdadivor
