#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelay.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/RCmdAckContent.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerSend.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <atomic>

namespace kxdadivor
{

namespace CRouterCommandHandlerRelayDetail
{

constexpr uint8_t ClassRouterControl = 11;
constexpr uint8_t AckCommandType = 1;
constexpr uint8_t NoRouteCommandType = 2;

std::atomic<uint64_t> s_OfflineSenderDrops{0};

void Count(uint32_t counter)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(counter, 1);
}

uint32_t OwnClientId()
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? static_cast<uint32_t>(settings->GetClientID()) : 0;
}

// An answer as a router command of this client, through a send handler of the installed
// factory, without an acknowledgement of its own.
void SendAnswer(uint32_t targetId, const kxhelper::BCommand& answer,
                const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  const std::shared_ptr<CRouterCommandHandlerSendFactory> factory = GetSendFactory();
  if (!factory)
  {
    kxhelper::LogF(300, L"CRouterCommandHandlerRelay::SendAnswer(): No send factory, answer to %1% dropped", targetId);
    return;
  }
  const std::unique_ptr<CRouterCommandHandlerSend> sender = factory->Create(sendHelper);
  sender->SendRouterBCommand(targetId, answer, kxrcmd::AckCallback(), CRouterCommandHandlerRelay::AnswerTimeout);
}

} // namespace CRouterCommandHandlerRelayDetail

constexpr std::chrono::microseconds CRouterCommandHandlerRelay::AnswerTimeout;

CRouterCommandHandlerRelay::CRouterCommandHandlerRelay(IProcessCommandHandler& handler)
  : m_Handler(handler)
  , m_Session(handler.GetSession())
{
}

CRouterCommandHandlerRelay::~CRouterCommandHandlerRelay() = default;

RouterCommandRoutes CRouterCommandHandlerRelay::GetRoutes(uint32_t)
{
  return {};
}

void CRouterCommandHandlerRelay::HandleNoRoutes(const kxhelper::tRouterCmd& header,
                                                const std::vector<kxhelper::CCommand>& chunks,
                                                const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  if (IsOutgoingKeepAliveSession())
    HandleRelayRCmdNoRoutesSendNoRoute(header, chunks, sendHelper);
  else
    ForwardToKeepAliveChannel(header, chunks, sendHelper);
}

void CRouterCommandHandlerRelay::ReportDeliveryResult(const kxhelper::tRouterCmd&, uint32_t,
                                                      const boost::shared_ptr<CRouterCommandHandlerSendHelper>&)
{
}

void CRouterCommandHandlerRelay::ReceivedRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                                                   const kxhelper::tRouterCmd& header)
{
  namespace Detail = CRouterCommandHandlerRelayDetail;
  Detail::Count(ReceivedRouterCommandCounter);
  // The router's own sender identifier is believed only where the router speaks; anybody else
  // could claim it to reach this client past the sender checks.
  const bool accepted =
      header.SenderID == RouterSenderId ? IsMainOutgoingKeepAliveSession() : IsSenderAccepted(header.SenderID);
  if (!accepted)
  {
    Detail::Count(OfflineClientCounter);
    const uint64_t dropped = ++Detail::s_OfflineSenderDrops;
    if (dropped % 10 == 0)
      kxhelper::LogF(300,
                     L"CRouterCommandHandlerRelay[%1%]::ReceivedRouterCmd(): Received Cmd from Offline-Client %2% via "
                     L"RemoteSession %3% (ClientID %4%), Discard %5% Bytes",
                     m_Session.GetRemoteSessionNumber(), header.SenderID, m_Session.GetRemoteSessionNumber(),
                     m_Session.GetClientID(), header.lengthOfData);
    return;
  }
  if (!IsAccepted(header))
    return;
  const boost::shared_ptr<CRouterCommandHandlerSendHelper> sendHelper = GetSendHelper();
  if (IsForMe(header.TargetID, header.SenderID))
  {
    ProcessRouterCmd(command, carrierType, header, sendHelper);
    return;
  }
  // Passed on chunk by chunk, without reassembly.
  Detail::Count(RelayRouterCommandCounter);
  const std::vector<kxhelper::CCommand> chunks{command};
  SendRCmd(header.TargetID, chunks, sendHelper);
}

void CRouterCommandHandlerRelay::ProcessRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                                                  const kxhelper::tRouterCmd& header,
                                                  const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  namespace Detail = CRouterCommandHandlerRelayDetail;
  try
  {
    if (!m_RouterCmd.AddCCommand(command))
      return;
  }
  catch (const kxstd::CException& exception)
  {
    kxhelper::LogF(300,
                   L"CRouterCommandHandlerRelay[%1%]::ProcessRouterCmd(): Exception while parsing RouterCmd: %2%, "
                   L"ClientID: %3%, SenderID: %4%",
                   m_Session.GetRemoteSessionNumber(), kxstd::Utf8ToWString(exception.what()), m_Session.GetClientID(),
                   header.SenderID);
    return;
  }
  Detail::Count(ProcessRouterCommandCounter);

  boost::shared_ptr<kxhelper::CRCmdAck> ack;
  if ((header.flags & kxhelper::tRouterCmd::SenderWaits) != 0)
  {
    if (header.SenderID == RouterSenderId)
    {
      // The router hears the answer over the session it spoke on.
      const boost::weak_ptr<IRemoteSession> session = m_Session.weak_from_this();
      ack = kxhelper::CRCmdAck::MakeAck([header, session](kxhelper::RCmdAckContent& content) {
        const boost::shared_ptr<IRemoteSession> alive = session.lock();
        if (!alive)
          return;
        const std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::SerializeBCmd(
            MakeAckCommand(header, content), header.SenderID, header.TargetID, kxrcmd::AckCallback(),
            std::chrono::milliseconds(0), kxrcmd::RouterCmd::MaxChunkSize);
        alive->SendCmds(chunks, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
      });
    }
    else
    {
      ack = kxhelper::CRCmdAck::MakeAck([header, sendHelper](kxhelper::RCmdAckContent& content) {
        Detail::Count(SendRCmdAckCounter);
        Detail::SendAnswer(header.SenderID, MakeAckCommand(header, content), sendHelper);
      });
    }
  }

  switch (header.CommandType)
  {
  case kxhelper::tRouterCmd::ContentCCommands:
  {
    std::vector<kxhelper::CCommand> commands;
    if (!m_RouterCmd.DeserializeCCmds(commands))
    {
      kxhelper::LogF(300,
                     L"CRouterCommandHandlerRelay[%1%]::ProcessRouterCmd(): Deserialize CCommands failed, ClientID: "
                     L"%2%, SenderID: %3%",
                     m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), header.SenderID);
      break;
    }
    for (const kxhelper::CCommand& each : commands)
      m_Handler.ProcessRouterCmdCCmd(each, carrierType, header, ack);
    break;
  }
  case kxhelper::tRouterCmd::ContentCCommand:
  {
    kxhelper::CCommand one;
    if (!m_RouterCmd.DeserializeCCmd(one))
    {
      kxhelper::LogF(300,
                     L"CRouterCommandHandlerRelay[%1%]::ProcessRouterCmd(): Deserialize CCommand failed, ClientID: "
                     L"%2%, SenderID: %3%",
                     m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), header.SenderID);
      break;
    }
    m_Handler.ProcessRouterCmdCCmd(one, carrierType, header, ack);
    break;
  }
  case kxhelper::tRouterCmd::ContentBCommand:
  {
    ReceivedRouterBCmd record;
    record.SenderID = header.SenderID;
    record.TargetID = header.TargetID;
    record.Ack = ack;
    if (!m_RouterCmd.DeserializeBCmd(record.Command))
    {
      kxhelper::LogF(300,
                     L"CRouterCommandHandlerRelay[%1%]::ProcessRouterCmd(): Deserialize BCommand failed, ClientID: "
                     L"%2%, SenderID: %3%",
                     m_Session.GetRemoteSessionNumber(), m_Session.GetClientID(), header.SenderID);
      break;
    }
    DeliverBCmd(record);
    break;
  }
  default:
  {
    // The completed content of an unknown kind is not taken by any reader: drop it here so that
    // it does not stand in the way of the next one.
    kxhelper::BCommand discarded;
    m_RouterCmd.DeserializeBCmd(discarded);
    kxhelper::LogF(300,
                   L"CRouterCommandHandlerRelay[%1%]::ProcessRouterCmd(): Unknown Type %2%, ClientID: %3%, SenderID: "
                   L"%4%",
                   m_Session.GetRemoteSessionNumber(), header.CommandType, m_Session.GetClientID(), header.SenderID);
    break;
  }
  }
  // The last reference normally goes here; an acknowledgement nobody completed goes out with
  // "Command not handled by receiver".
}

bool CRouterCommandHandlerRelay::IsSenderAccepted(uint32_t senderId)
{
  if (IsOutgoingKeepAliveSession())
    return true;
  return IsOtherSenderAccepted(senderId);
}

void CRouterCommandHandlerRelay::DeliverBCmd(const ReceivedRouterBCmd& record)
{
  m_Handler.ProcessRouterCmdBCmd(record);
}

bool CRouterCommandHandlerRelay::IsForMe(uint32_t targetId, uint32_t senderId)
{
  if (targetId == CRouterCommandHandlerRelayDetail::OwnClientId())
    return true;
  const uint32_t secondary = GetSecondaryClientId();
  if (secondary != 0 && secondary == targetId)
    return true;
  return targetId == SessionPartnerTargetId && senderId == m_Session.GetClientID();
}

uint32_t CRouterCommandHandlerRelay::GetSecondaryClientId()
{
  return 0;
}

void CRouterCommandHandlerRelay::HandleRelayRCmdNoRoutesSendNoRoute(
    const kxhelper::tRouterCmd& header, const std::vector<kxhelper::CCommand>&,
    const boost::shared_ptr<CRouterCommandHandlerSendHelper>& sendHelper)
{
  kxhelper::LogF(70,
                 L"CRouterCommandHandlerRelay[%1%]::HandleRelayRCmdNoRoutesSendNoRoute(): TargetID %2% not found, "
                 L"SenderID: %3%",
                 m_Session.GetRemoteSessionNumber(), header.TargetID, header.SenderID);
  CRouterCommandHandlerRelayDetail::Count(RelayRouterCommandFailedCounter);
  if ((header.flags & kxhelper::tRouterCmd::AnswerWithAck) != 0)
    CRouterCommandHandlerRelayDetail::SendAnswer(header.SenderID, MakeNoRouteCommand(header), sendHelper);
}

void CRouterCommandHandlerRelay::ForwardToKeepAliveChannel(const kxhelper::tRouterCmd& header,
                                                           const std::vector<kxhelper::CCommand>& chunks,
                                                           const boost::shared_ptr<CRouterCommandHandlerSendHelper>&)
{
  SendToKeepAliveChannel(header, chunks);
}

bool CRouterCommandHandlerRelay::IsOutgoingKeepAliveSession()
{
  const SessionType type = m_Session.GetSessionType();
  return m_Session.GetDirection() == Dir_Outgoing &&
         (type == SessionType_MainKeepAliveConnection || type == SessionType_KeepAliveConnection);
}

bool CRouterCommandHandlerRelay::IsMainOutgoingKeepAliveSession() const
{
  return m_Session.GetDirection() == Dir_Outgoing && m_Session.GetSessionType() == SessionType_MainKeepAliveConnection;
}

bool CRouterCommandHandlerRelay::IsOtherSenderAccepted(uint32_t)
{
  return false;
}

boost::shared_ptr<CRouterCommandHandlerSendHelper> CRouterCommandHandlerRelay::GetSendHelper()
{
  return {};
}

bool CRouterCommandHandlerRelay::IsAccepted(const kxhelper::tRouterCmd&)
{
  return true;
}

kxhelper::BCommand CRouterCommandHandlerRelay::MakeAckCommand(const kxhelper::tRouterCmd& header,
                                                              const kxhelper::RCmdAckContent& content)
{
  kxhelper::BCommand answer(CRouterCommandHandlerRelayDetail::AckCommandType);
  answer.SetCommandClass(CRouterCommandHandlerRelayDetail::ClassRouterControl);
  answer.AddParamUInt(3, static_cast<uint32_t>(content.result));
  answer.AddParamUInt(1, header.CommandID);
  answer.AddParamUInt(2, header.TargetID);
  if (content.payload.get<0>() != 0)
    answer.AddParamByteArrayCopy(4, content.payload);
  return answer;
}

kxhelper::BCommand CRouterCommandHandlerRelay::MakeNoRouteCommand(const kxhelper::tRouterCmd& header)
{
  kxhelper::BCommand answer(CRouterCommandHandlerRelayDetail::NoRouteCommandType);
  answer.SetCommandClass(CRouterCommandHandlerRelayDetail::ClassRouterControl);
  answer.AddParamUInt(1, header.CommandID);
  answer.AddParamUInt(2, header.TargetID);
  return answer;
}

uint64_t CRouterCommandHandlerRelay::GetOfflineSenderDropCount()
{
  return CRouterCommandHandlerRelayDetail::s_OfflineSenderDrops.load();
}

} // namespace kxdadivor
