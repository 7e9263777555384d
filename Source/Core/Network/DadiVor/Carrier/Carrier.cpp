#include "Core/Network/DadiVor/Carrier/Carrier.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/ProviderRecords/EndSessionReason.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxdadivor
{

namespace CarrierDetail
{

constexpr uint32_t ReasonInvalid = 0;
constexpr uint32_t ReasonKeepAliveTimeout = 5;
constexpr uint32_t ReasonSessionTimeout = 6;
constexpr uint32_t ReasonDisconnectSwitchToUDP = 14;
// The peer numbers its commands (V2 stream header).
constexpr uint32_t FeatureCCmdV2 = 4;
// A gap in the peer's command numbers ends the carrier.
constexpr uint32_t FeatureStrictNumbering = 8;
// Counter "TransferRateIccmd [B]".
constexpr uint32_t ReceivedBytesCounter = 2;

bool IsFinalCommandType(uint16_t type)
{
  return type == kxhelper::CMD_DISCONNECT || type == kxhelper::CMD_TIMEOUT ||
         type == kxhelper::CMD_DISCONNECT_SWITCHEDTOUDP || type == kxhelper::CMD_ENDSESSION;
}

bool IsAllowedAfterFinal(uint16_t type)
{
  return type == kxhelper::CMD_RECONNECT_TO_SESSION || type == kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER ||
         type == kxhelper::CMD_ACK;
}

int32_t OwnClientID()
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? settings->GetClientID() : 0;
}

kxhelper::CCommand EndSessionCommand(uint32_t reason)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(4);
  writer.Write<uint16_t>(static_cast<uint16_t>(reason));
  return kxhelper::CCommand(kxhelper::CMD_ENDSESSION, payload.data(), payload.size());
}

kxhelper::CCommand DisconnectCommand()
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint32_t>(static_cast<uint32_t>(OwnClientID()));
  return kxhelper::CCommand(kxhelper::CMD_DISCONNECT, payload.data(), payload.size());
}

} // namespace CarrierDetail

using namespace CarrierDetail;

Carrier::Carrier(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
                 boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_CongestionControl(CongestionHighWaterMark, CongestionLowWaterMark, this)
  , m_RemoteSession(remoteSession)
  , m_Strand(strand)
  , m_TimerFactory(timerFactory ? std::move(timerFactory)
                                : boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(
                                      kxasyncwrapper::GetDefaultIOService()))
  , m_SendAckTimer(m_TimerFactory->CreateTimer())
  , m_BandwidthTimer(m_TimerFactory->CreateTimer())
  , m_ShutdownTimer(m_TimerFactory->CreateTimer())
{
}

Carrier::~Carrier()
{
  try
  {
    if (m_RefusedWhileEnding != 0 || m_ReceivedWhileEnding != 0)
      kxhelper::LogF(200,
                     L"Carrier[%1%]::~Carrier(): Discarded %2%/%3% commands, ClientID %4%, ShutdownGracefully %5%, %6%",
                     m_RemoteSession ? m_RemoteSession->GetRemoteSessionNumber() : 0, m_RefusedWhileEnding,
                     m_ReceivedWhileEnding, GetClientID(), m_ShutdownGracefully,
                     SessionTypeToString(m_RemoteSession ? m_RemoteSession->GetSessionType() : SessionType_Unknown));
    if (m_ConnectionContainer)
      m_ConnectionContainer->RemoveAll();
  }
  catch (...)
  {
    // A destructor that throws would end the process; the log line is not worth that.
  }
}

boost::shared_ptr<Carrier> Carrier::SharedThis()
{
  return boost::static_pointer_cast<Carrier>(shared_from_this());
}

void Carrier::ResetCommandParser()
{
  m_CommandParser.Reset();
}

void Carrier::Complete(const Handler& handler, const boost::system::error_code& code)
{
  PostCompletion(handler, code);
}

ICarrier::Handler Carrier::WrapOnStrand(std::function<void(const boost::system::error_code&)> work)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  return [self, work](const boost::system::error_code& error) {
    self->m_Strand->Post([self, work, error]() { work(error); });
  };
}

std::wstring Carrier::GetIPVersionText() const
{
  switch (GetIPVersion())
  {
  case 1:
    return L"v4";
  case 2:
    return L"v6";
  default:
    return std::wstring();
  }
}

uint32_t Carrier::GetIPVersion() const
{
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  return connection ? static_cast<uint32_t>(connection->GetIPVersion()) : 0;
}

uint32_t Carrier::GetClientID() const
{
  return m_RemoteSession ? m_RemoteSession->GetClientID() : 0;
}

bool Carrier::IsV2() const
{
  return m_RemoteSession && m_RemoteSession->HasFeatureFlags(FeatureCCmdV2) && SupportsCCmdV2();
}

bool Carrier::SupportsEndSession() const
{
  return m_RemoteSession && m_RemoteSession->SupportsEndSession() && SupportsEndSessionLocally();
}

bool Carrier::IsConnectionOpen(const IConnection& connection) const
{
  // Only stream connections have a socket that can still be unopened (native handle -1).
  if (const auto* tcp = dynamic_cast<const CTcpConnectionBase*>(&connection))
    return const_cast<CTcpConnectionBase*>(tcp)->GetSocket().is_open();
  return true;
}

// ---- sending ----

void Carrier::SendCmdOnStrand(const CommandPtr& command, Handler handler, Handler ackHandler, bool post)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession;
  std::function<void()> work = [self, session, command, handler, ackHandler]() {
    self->SendCmdInternal(command, handler, ackHandler, false);
  };
  if (post)
    m_Strand->Post(std::move(work));
  else
    m_Strand->Dispatch(std::move(work));
}

void Carrier::SendCmdsOnStrand(const CommandsPtr& commands, Handler handler, Handler ackHandler, bool post)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession;
  std::function<void()> work = [self, session, commands, handler, ackHandler]() {
    self->SendCmdsInternal(commands, handler, ackHandler);
  };
  if (post)
    m_Strand->Post(std::move(work));
  else
    m_Strand->Dispatch(std::move(work));
}

void Carrier::SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler)
{
  SendCmdOnStrand(boost::make_shared<kxhelper::CCommand>(command), std::move(handler), std::move(ackHandler), false);
}

void Carrier::SendCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler)
{
  SendCmdOnStrand(boost::make_shared<kxhelper::CCommand>(std::move(command)), std::move(handler), std::move(ackHandler),
                  false);
}

void Carrier::SendCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler)
{
  SendCmdsOnStrand(boost::make_shared<std::vector<kxhelper::CCommand>>(commands), std::move(handler),
                   std::move(ackHandler), false);
}

void Carrier::SendCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler)
{
  SendCmdsOnStrand(boost::make_shared<std::vector<kxhelper::CCommand>>(std::move(commands)), std::move(handler),
                   std::move(ackHandler), false);
}

void Carrier::PostCmd(kxhelper::CCommand&& command, Handler handler, Handler ackHandler)
{
  SendCmdOnStrand(boost::make_shared<kxhelper::CCommand>(std::move(command)), std::move(handler), std::move(ackHandler),
                  true);
}

void Carrier::PostCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler)
{
  SendCmdOnStrand(boost::make_shared<kxhelper::CCommand>(command), std::move(handler), std::move(ackHandler), true);
}

void Carrier::PostCmds(std::vector<kxhelper::CCommand>&& commands, Handler handler, Handler ackHandler)
{
  SendCmdsOnStrand(boost::make_shared<std::vector<kxhelper::CCommand>>(std::move(commands)), std::move(handler),
                   std::move(ackHandler), true);
}

void Carrier::PostCmds(const std::vector<kxhelper::CCommand>& commands, Handler handler, Handler ackHandler)
{
  SendCmdsOnStrand(boost::make_shared<std::vector<kxhelper::CCommand>>(commands), std::move(handler),
                   std::move(ackHandler), true);
}

boost::system::error_code Carrier::SendCmdHelper(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                 bool urgent)
{
  const uint16_t type = command->type;
  if (m_Ending)
  {
    kxhelper::LogF(70,
                   L"Carrier[%1%]::SendCmdHelper(): Command %2% was not sent because RemoteSession is already ending.",
                   m_RemoteSession->GetRemoteSessionNumber(), kxhelper::GetCommandTypeName(type));
    ++m_RefusedWhileEnding;
    return error::make_error_code(error::remote_session_already_ending);
  }
  if (m_FinalCommandQueued && !IsAllowedAfterFinal(type))
  {
    kxhelper::LogF(70,
                   L"Carrier[%1%]::SendCmdHelper(): Command %2% was not sent because final command (%3%) was already "
                   L"sent. Reason: %4%, SupportsEndSession: %5%, EndSessionReceived: %6%, Ending: %7%, LastCmdSent: "
                   L"%8%, FinalCmdWasAcknowledged: %9%, FinalAckWasSent: %10%, ShutdownGracefully: %11%",
                   m_RemoteSession->GetRemoteSessionNumber(), kxhelper::GetCommandTypeName(type),
                   kxhelper::GetCommandTypeName(m_FinalCommandType), m_Reason, SupportsEndSession(),
                   m_EndSessionReceived, m_Ending, m_LastCmdWasSent, m_FinalCmdWasAcknowledged, m_FinalAckWasSent,
                   m_ShutdownGracefully);
    ++m_RefusedAfterFinal;
    return error::make_error_code(error::final_command_already_queued);
  }
  if (!m_FinalCommandQueued && IsFinalCommandType(type))
  {
    m_FinalCommandQueued = true;
    m_FinalCommandType = type;
  }
  return SendCmdHelperInternal(command, std::move(handler), std::move(ackHandler), urgent);
}

void Carrier::SendCmdInternal(const CommandPtr& command, Handler handler, Handler ackHandler, bool urgent)
{
  const bool force = command->type == kxhelper::CMD_RECONNECT_TO_SESSION;
  const boost::system::error_code result = SendCmdHelper(command, handler, ackHandler, urgent);
  if (!result)
  {
    TriggerSend(force);
    return;
  }
  // Refused before the derived carrier took the handlers: they are still ours to complete.
  Complete(handler, result);
  Complete(ackHandler, result);
}

void Carrier::SendCmdsInternal(const CommandsPtr& commands, Handler handler, Handler ackHandler)
{
  if (!commands || commands->empty())
    return;
  boost::system::error_code result;
  uint64_t queueBitCount = 0;
  bool first = true;
  // The vector is this send's own copy: its commands move into the queue.
  for (kxhelper::CCommand& command : *commands)
  {
    const bool queueBit = command.IsQueueBitSet();
    const boost::system::error_code error =
        SendCmdHelper(boost::make_shared<kxhelper::CCommand>(std::move(command)), Handler(), Handler(), false);
    if (error)
    {
      if (first)
      {
        Complete(handler, error);
        Complete(ackHandler, error);
        return;
      }
      result = error;
      break;
    }
    first = false;
    if (queueBit)
      ++queueBitCount;
  }

  if (result)
  {
    // Part of the batch was refused: the caller learns that now, not a success later from the
    // commands that did go out (they stay queued).
    Complete(handler, result);
    Complete(ackHandler, result);
  }
  else if (queueBitCount != 0 && GetCarrierType() != kxhelper::CarrierType::Router)
  {
    Complete(handler, result);
    // Such a batch is never acknowledged as a whole; its ack handler still completes once.
    Complete(ackHandler, result);
  }
  else if (IsSendQueueEmpty())
  {
    kxhelper::LogF(200, L"Carrier[%1%]::SendCmdsInternal(): SendQueue is empty, Ending %2%",
                   m_RemoteSession->GetRemoteSessionNumber(), m_Ending);
    // Nothing to attach the handlers to; they would otherwise never run.
    Complete(handler, result);
    Complete(ackHandler, result);
    return;
  }
  else
  {
    AddSendCompletion(std::move(handler), std::move(ackHandler), queueBitCount != 0);
  }
  TriggerSend(false);
}

void Carrier::TriggerSend(bool force)
{
  if (IsSendQueueEmpty() || m_Sending || (IsReconnecting() && !force) || m_Ending)
    return;
  m_Sending = true;
  SendCompleteQueue(force);
}

// ---- connections, statistics, address ----

void Carrier::AddConnection(const boost::shared_ptr<IConnection>& connection, uint64_t readChunkSize)
{
  m_ConnectionContainer->AddConnection(connection, readChunkSize);
  UpdateRemoteAddress(connection->GetRemoteAddress());
}

void Carrier::ResendSendCache()
{
  kxhelper::LogF(300, L"Carrier::ResendSendCache: not implemented!");
}

std::vector<boost::shared_ptr<IConnection>> Carrier::GetConnections() const
{
  return m_ConnectionContainer ? m_ConnectionContainer->GetConnections()
                               : std::vector<boost::shared_ptr<IConnection>>();
}

uint64_t Carrier::GetConnectionCount() const
{
  return m_ConnectionContainer ? m_ConnectionContainer->GetConnectionCount() : 0;
}

boost::shared_ptr<IConnection> Carrier::GetFirstConnection() const
{
  return m_ConnectionContainer ? m_ConnectionContainer->GetFirstConnection() : boost::shared_ptr<IConnection>();
}

void Carrier::SetReadChunkSize(uint64_t size)
{
  if (m_ConnectionContainer)
    m_ConnectionContainer->SetReadSizeOfAll(size);
}

CarrierConnectionStatistics Carrier::GetConnectionStatistics() const
{
  CarrierConnectionStatistics statistics;
  if (!m_ConnectionContainer)
    return statistics;
  const auto totals = m_ConnectionContainer->GetTransferTotals();
  statistics.bytesReceived = totals.BytesReceived;
  statistics.bytesSent = totals.BytesSent;
  statistics.receiveRate = totals.ReceiveRate;
  statistics.sendRate = totals.SendRate;
  return statistics;
}

void Carrier::UpdateRates()
{
  const uint64_t now = kxhelper::GetTickCountMs();
  uint64_t rateTime = m_RateTime.load();
  if (now - rateTime < 1000)
    return;
  // One caller per second computes; the others leave the rates alone.
  if (!m_RateTime.compare_exchange_strong(rateTime, now))
    return;
  const uint64_t elapsed = now - rateTime;
  const uint64_t received = m_BytesReceived.load();
  const uint64_t sent = m_BytesSent.load();
  const uint64_t previousReceived = m_PreviousBytesReceived.exchange(received);
  const uint64_t previousSent = m_PreviousBytesSent.exchange(sent);
  m_ReceiveRate.store((received - previousReceived) * 1000 / elapsed);
  m_SendRate.store((sent - previousSent) * 1000 / elapsed);
}

void Carrier::UpdateRemoteAddress(const boost::asio::ip::address& address)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  m_Strand->Dispatch([self, address]() { self->UpdateRemoteAddressInternal(address); });
}

void Carrier::UpdateRemoteAddressInternal(const boost::asio::ip::address& address)
{
  if (address == m_RemoteAddress || m_Ending)
    return;
  if (m_RemoteSession->GetCommandHandler().AcceptRemoteAddressChange(address, GetCarrierType()))
    m_RemoteAddress = address;
}

void Carrier::SetCongestionListener(const boost::weak_ptr<IRemoteSender>& listener)
{
  m_CongestionControl.SetSender(listener);
}

void Carrier::ResetCongestionListener()
{
  m_CongestionControl.SetSender(boost::weak_ptr<IRemoteSender>());
}

void Carrier::DetachAllConnections()
{
  for (const boost::shared_ptr<IConnection>& connection : GetConnections())
  {
    m_ConnectionContainer->RemoveConnection(connection);
    connection->setRemoteSession(boost::shared_ptr<ICarrier>());
  }
}

bool Carrier::Activate()
{
  m_ActivationTime = kxhelper::GetTickCountMs();
  m_TimingActive = true;
  return ActivateCarrier();
}

void Carrier::StopActiveTimer()
{
  if (!m_TimingActive)
    return;
  m_ActiveSeconds += static_cast<uint32_t>((kxhelper::GetTickCountMs() - m_ActivationTime) / 1000);
  m_TimingActive = false;
}

bool Carrier::ActivateCarrier()
{
  kxhelper::LogF(100, L"Activating Router carrier");
  return true;
}

void Carrier::ProcessReconnectToSession(const kxhelper::CCommand&)
{
  kxhelper::LogF(400, L"Carrier::ProcessReconnectToSession unexpected type=%1%", GetType());
}

void Carrier::ProcessReconnectToSessionAnswer(const unsigned char*, uint64_t)
{
  kxhelper::LogF(400, L"Carrier::ProcessReconnectToSessionAnswer unexpected type=%1%", GetType());
}

// ---- bandwidth estimation ----

void Carrier::StartBandwidthEstimation(const BandwidthEstimatorFactory& factory)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  m_Strand->Post([self, factory]() { self->StartBandwidthEstimationInternal(factory); });
}

void Carrier::StartBandwidthEstimationInternal(const BandwidthEstimatorFactory& factory)
{
  if (m_BandwidthEstimator || !factory)
    return;
  m_BandwidthEstimator = factory(*this, GetTestPacketSize(), GetTestPacketOverhead());
  if (m_BandwidthEstimator && !m_BandwidthEstimator->IsStarted())
  {
    m_BandwidthEstimator->Start();
    ArmBandwidthTimer();
  }
}

void Carrier::ArmBandwidthTimer()
{
  const uint32_t wait = m_BandwidthEstimator->GetTimeUntilNextTest();
  if (wait == CBandwidthEstimator::NoTestScheduled)
    return;
  m_BandwidthTimer->ExpiresFromNow(boost::posix_time::milliseconds(wait));
  m_BandwidthTimer->AsyncWait(
      WrapOnStrand([this](const boost::system::error_code& error) { HandleBandwidthTimer(error); }));
}

void Carrier::HandleBandwidthTimer(const boost::system::error_code& error)
{
  if (error || m_Ending || !m_BandwidthEstimator || !m_BandwidthEstimator->IsStarted())
    return;
  m_BandwidthEstimator->RunDueTest();
  ArmBandwidthTimer();
}

void Carrier::ProcessBandwidthTest(const kxhelper::CCommand& command)
{
  if (m_BandwidthEstimator && m_BandwidthEstimator->ProcessTestPacket(command))
    ArmBandwidthTimer();
}

void Carrier::StopBandwidthEstimation()
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  m_Strand->Dispatch([self]() { self->StopBandwidthEstimationInternal(); });
}

void Carrier::StopBandwidthEstimationInternal()
{
  m_BandwidthTimer->Cancel();
  if (m_BandwidthEstimator)
    m_BandwidthEstimator->Stop();
}

// ---- receiving ----

void Carrier::ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession;
  m_Strand->Post([self, session, buffer]() { self->ReceiveDataInternal(buffer); });
}

void Carrier::ReceiveDataInternal(const boost::shared_ptr<ICmdBuffer>& buffer)
{
  uint64_t received = 0;
  for (const boost::asio::const_buffer& part : buffer->Data())
  {
    if (part.size() == 0)
      continue;
    m_CommandParser.Append(part.data(), part.size());
    received += part.size();
  }
  m_BytesReceived.fetch_add(received);
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(ReceivedBytesCounter, received);

  kxhelper::CCommand command;
  CCommandHeader header;
  for (;;)
  {
    const boost::system::error_code result = m_CommandParser.Parse(command, header);
    if (result == error::make_error_code(error::not_enough_data))
      return;
    if (result)
    {
      HandleParseCCommandError(result);
      return;
    }
    PrepareReceivedCommand(command, header, buffer);
    ProcessCommand(command, header);
  }
}

void Carrier::ProcessCommand(const kxhelper::CCommand& command, const CCommandHeader& header)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (m_Ending && command.type != kxhelper::CMD_DISCONNECT && command.type != kxhelper::CMD_ENDSESSION)
  {
    ++m_ReceivedWhileEnding;
    kxhelper::LogF(70,
                   L"Carrier[%1%]::ProcessCommand(): RemoteSession is already ending. ClientID %2%, IP %3%, %4%, "
                   L"CCommand %5% (%6% Bytes)",
                   number, GetClientID(), m_RemoteAddress, SessionTypeToString(m_RemoteSession->GetSessionType()),
                   kxhelper::GetCommandTypeName(command.type), command.length);
    return;
  }

  bool accepted = true;
  if (header.IsV2())
  {
    m_RemoteSession->AddFeatureFlags(FeatureCCmdV2);
    if ((header.flags & kxhelper::StreamHeaderV2CommandNumberValid) != 0)
    {
      if (header.commandNumber == static_cast<uint32_t>(m_LastCmdReceived + 1))
      {
        m_LastCmdReceived = header.commandNumber;
        CommandNumberAccepted();
      }
      else if (m_RemoteSession->HasFeatureFlags(FeatureStrictNumbering))
      {
        kxhelper::LogF(400,
                       L"Carrier[%1%]::ProcessCommand(): unexpected CommandNummber, LastCmdReceived: %2%, received "
                       L"%3%, Command %4%",
                       number, m_LastCmdReceived, header.commandNumber,
                       kxhelper::GetCommandTypeName(header.commandType));
        EndCarrier(true, boost::shared_ptr<IConnection>());
        return;
      }
      else
      {
        accepted = false;
        const uint32_t distance = m_LastCmdReceived - header.commandNumber;
        if (distance <= 0x7FFFFFFE)
          kxhelper::LogF(200,
                         L"Carrier[%1%]::ProcessCommand(): duplicate command, discard CommandNumber %2%, "
                         L"LastCmdReceived %3%, Command %4%",
                         number, header.commandNumber, m_LastCmdReceived,
                         kxhelper::GetCommandTypeName(header.commandType));
        else
          // A lost command is lost for good on this link (a TCP reconnect resends it): say so
          // loudly at every command dropped behind the gap.
          kxhelper::LogF(300,
                         L"Carrier[%1%]::ProcessCommand(): missing command, discard CommandNumber %2%, "
                         L"LastCmdReceived %3%, Command %4%",
                         number, header.commandNumber, m_LastCmdReceived,
                         kxhelper::GetCommandTypeName(header.commandType));
      }
    }
    if ((header.flags & kxhelper::StreamHeaderV2AckNumberValid) != 0)
    {
      if (command.type == kxhelper::CMD_RECONNECT_TO_SESSION)
        m_LastAckReceived = header.ackNumber;
      else
        HandleAckNumber(header.ackNumber, header.commandNumber, command.type);
    }
  }

  if (accepted)
    m_RemoteSession->ProcessCommand(command, GetCarrierType());
  else
    kxhelper::LogF(200, L"Carrier[%1%]::ProcessCommand(): Discarding Command %2%, Length %3%", number,
                   kxhelper::GetCommandTypeName(command.type), command.length);
}

void Carrier::HandleParseCCommandError(const boost::system::error_code& error)
{
  kxhelper::LogF(70,
                 L"Carrier[%1%]::HandleParseCCommandError: Error while parsing: %2%, ClientID %3%, ClientIP %4%, "
                 L"%5%, %6%, %7%",
                 m_RemoteSession->GetRemoteSessionNumber(), error, GetClientID(), m_RemoteAddress,
                 CarrierTransportTypeToString(GetType()), SessionTypeToString(m_RemoteSession->GetSessionType()),
                 m_CommandParser.Dump(256));
  EndCarrier(true, boost::shared_ptr<IConnection>());
}

// ---- ending ----

void Carrier::StopCarrier(uint32_t reason)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  m_Strand->Dispatch([self, reason]() { self->StopCarrierInternal(reason); });
}

void Carrier::StopCarrierInternal(uint32_t reason)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (m_Stopping || IsEnding())
  {
    kxhelper::LogF(70, L"Carrier[%1%]::StopCarrier: doing nothing, stopping=%2%, ending=%3%, reason=%4%", number,
                   m_Stopping, IsEnding(), reason);
    return;
  }
  m_Stopping = true;

  if (GetType() == Type_Tcp && m_RemoteSession->GetDirection() == Dir_Incoming)
  {
    const boost::shared_ptr<IConnection> connection = GetFirstConnection();
    if (connection && !IsConnectionOpen(*connection))
    {
      kxhelper::LogF(70, L"Carrier[%1%]::StopCarrier(): CloseConnection, ConnectionID %2%, reason=%3%", number,
                     connection->GetID(), reason);
      connection->Close(false);
      return;
    }
  }

  const bool v2 = IsV2();
  const auto acknowledged = [this](const boost::system::error_code& error) {
    if (error)
      return;
    m_FinalCmdWasAcknowledged = true;
    TryFinishGracefully();
  };
  const auto answerWritten = [this](const boost::system::error_code& error) {
    if (error)
      return;
    m_FinalAckWasSent = true;
    TryFinishGracefully();
  };
  const auto written = [this](bool endSession) {
    return [this, endSession](const boost::system::error_code& error) { FinalCommandWritten(error, endSession); };
  };

  kxhelper::CCommand command;
  Handler handler;
  Handler ackHandler;
  bool endSession = true;
  if (reason == ReasonDisconnectSwitchToUDP && !m_EndSessionReceived)
  {
    m_Reason = ReasonDisconnectSwitchToUDP;
    if (m_RemoteSession->GetDirection() == Dir_Outgoing)
    {
      m_EndSessionSent = true;
      command = EndSessionCommand(ReasonDisconnectSwitchToUDP);
      if (v2)
        ackHandler = WrapOnStrand(acknowledged);
    }
    else
    {
      command = kxhelper::CCommand(kxhelper::CMD_DISCONNECT_SWITCHEDTOUDP);
      handler = v2 ? WrapOnStrand(answerWritten) : WrapOnStrand(written(false));
      if (v2)
        ackHandler = WrapOnStrand(acknowledged);
      endSession = false;
    }
  }
  else if (!SupportsEndSession())
  {
    if (reason == ReasonKeepAliveTimeout || reason == ReasonSessionTimeout)
    {
      command = kxhelper::CCommand(kxhelper::CMD_TIMEOUT);
      handler = WrapOnStrand(written(false));
      endSession = false;
    }
    else
    {
      command = DisconnectCommand();
      handler = WrapOnStrand(written(true));
    }
  }
  else if (m_EndSessionReceived)
  {
    command = DisconnectCommand();
    endSession = m_Reason != ReasonDisconnectSwitchToUDP;
    handler = v2 ? WrapOnStrand(answerWritten) : WrapOnStrand(written(true));
    if (v2)
      ackHandler = WrapOnStrand(acknowledged);
  }
  else
  {
    if (reason == ReasonInvalid)
      kxhelper::LogF(300, L"Carrier[%1%]::StopCarrier: sending CMD_ENDSESSION with invalid reason", number);
    m_EndSessionSent = true;
    command = EndSessionCommand(reason);
    if (!v2 && GetType() != Type_Http)
      handler = WrapOnStrand(written(true));
    if (v2)
      ackHandler = WrapOnStrand(acknowledged);
  }
  SendCmd(std::move(command), handler, ackHandler);

  if (m_Reason == ReasonInvalid)
    m_Reason = reason;

  m_ShutdownTimer->ExpiresFromNow(boost::posix_time::seconds(ShutdownTimeoutSeconds));
  m_ShutdownTimer->AsyncWait(WrapOnStrand([this, endSession, reason](const boost::system::error_code& error) {
    HandleShutdownTimer(error, endSession, reason);
  }));
}

void Carrier::TryFinishGracefully()
{
  if (!m_FinalCmdWasAcknowledged || !m_FinalAckWasSent)
    return;
  m_ShutdownGracefully = true;
  EndCarrier(m_Reason != ReasonDisconnectSwitchToUDP, boost::shared_ptr<IConnection>());
}

void Carrier::FinalCommandWritten(const boost::system::error_code& error, bool endSession)
{
  if (!error)
  {
    m_LastCmdWasSent = true;
    if (m_EndSessionReceived || m_Reason == ReasonDisconnectSwitchToUDP)
      m_ShutdownGracefully = true;
  }
  EndCarrier(endSession, boost::shared_ptr<IConnection>());
}

void Carrier::SendFinalAck()
{
  SendCmdInternal(boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_ACK),
                  WrapOnStrand([this](const boost::system::error_code& error) {
                    if (error)
                      return;
                    m_FinalAckWasSent = true;
                    TryFinishGracefully();
                  }),
                  Handler());
}

void Carrier::CmdEndSession(const kxhelper::CCommand& command)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  kxhelper::ByteReader reader(command.GetData(), std::min<uint64_t>(command.length, command.GetAllocatedSize()));
  uint16_t recordLength = 0;
  uint16_t reasonField = 0;
  if (!reader.Read(recordLength) || !reader.Read(reasonField))
  {
    kxhelper::LogF(300, L"Carrier::CmdEndSession(). sData is too short");
    return;
  }
  const uint32_t reason = reasonField;
  kxhelper::LogF(100, L"Carrier[%1%]::CmdEndSession(): Received CMD_ENDSESSION with reason: %2%", number,
                 kxhelper::EndSessionReasonToString(reason));
  if (m_EndSessionReceived)
  {
    kxhelper::LogF(200, L"Carrier[%1%]::CmdEndSession(): EndRemoteSession was received again! ClientID: %2%", number,
                   GetClientID());
    return;
  }
  m_EndSessionReceived = true;
  m_Reason = reason;

  if (m_EndSessionSent)
  {
    m_ShutdownGracefully = true;
    if (IsV2())
      SendFinalAck();
    else if (m_LastCmdWasSent)
      EndCarrier(true, boost::shared_ptr<IConnection>());
    return;
  }
  m_RemoteSession->GetCommandHandler().NotifyEndSessionReceived(GetCarrierType(), m_Reason);
  StopCarrierInternal(m_Reason);
}

void Carrier::ReceiveCmdDisconnect(const kxhelper::CCommand&)
{
  if (!SupportsEndSession())
  {
    EndCarrier(true, boost::shared_ptr<IConnection>());
    return;
  }
  if (m_EndSessionSent)
  {
    m_ShutdownGracefully = true;
    if (IsV2())
      SendFinalAck();
    else if (m_LastCmdWasSent)
      EndCarrier(true, boost::shared_ptr<IConnection>());
    return;
  }
  const IRemoteSession::Identification identification = m_RemoteSession->GetIdentification();
  kxhelper::LogF(100,
                 L"IProcessCommandHandler[%1%]::ReceiveCmdDisconnect(): CMD_DISCONNECT received without previous "
                 L"CMD_ENDSESSION sent! ClientID %2%, MajorVersion: %3%, MinorVersion %4%, Carrier %5%",
                 m_RemoteSession->GetRemoteSessionNumber(), GetClientID(), identification[3], identification[4],
                 kxhelper::CarrierTypeToString(GetCarrierType()));
  EndCarrier(true, boost::shared_ptr<IConnection>());
}

void Carrier::HandleShutdownTimer(const boost::system::error_code& error, bool endSession, uint32_t reason)
{
  if (error)
    return;
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  kxhelper::LogF(100,
                 L"IProcessCommandHandler[%1%]::HandleShutdownTimer(): Timeout (%2% s) reached, ID: %3%, IP: %4%:%5%, "
                 L"%6%, %7%, SupportsCCmdV2: %8%, Reason: %9%/%10%, SupportsEndSession: %11%, EndSessionWasRecv: %12%, "
                 L"FinalCmdWasAck: %13%, FinalAckWasSent: %14%",
                 m_RemoteSession->GetRemoteSessionNumber(), ShutdownTimeoutSeconds, GetClientID(), m_RemoteAddress,
                 connection ? connection->GetPort() : 0, CarrierTransportTypeToString(GetType()),
                 SessionTypeToString(m_RemoteSession->GetSessionType()), IsV2(), reason, m_Reason, SupportsEndSession(),
                 m_EndSessionReceived, m_FinalCmdWasAcknowledged, m_FinalAckWasSent);
  EndCarrier(endSession, boost::shared_ptr<IConnection>());
}

void Carrier::EndCarrier(bool endSession, const boost::shared_ptr<IConnection>& connection)
{
  const boost::shared_ptr<Carrier> self = SharedThis();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession;
  m_Strand->Dispatch([self, session, endSession, connection]() { self->EndCarrierInternal(endSession, connection); });
}

void Carrier::EndCarrierInternal(bool endSession, const boost::shared_ptr<IConnection>& connection)
{
  if (m_Ending)
    return;
  m_Ending = true;
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  const std::wstring sessionType = SessionTypeToString(m_RemoteSession->GetSessionType());
  if (m_RefusedAfterFinal != 0)
    kxhelper::LogF(
        200, L"Carrier[%1%]::EndCarrierInternal: Discarded %2% commands, ClientID %3%, ShutdownGracefully %4%, %5%",
        number, m_RefusedAfterFinal, GetClientID(), m_ShutdownGracefully, sessionType);

  if (m_ConnectionContainer)
    m_ConnectionContainer->StopAll();
  m_SendAckTimerArmed = false;
  m_SendAckTimer->Cancel();
  StopBandwidthEstimationInternal();
  StopTransport();

  const CarrierQueueStatistics queues = GetQueueStatistics();
  if (queues.HoldsCommands())
    kxhelper::LogF(m_ShutdownGracefully || m_MarkedForSwitch ? 300 : 100,
                   L"Carrier[%1%]::EndCarrierInternal(): ClientID: %2% SupportsEndSession: %3%, SupportsCCmd2: %4%, "
                   L"%5%, SendQueue: %6% (%7% Bytes), CurrentSendQueue: %8% (%9% Bytes), SendCache: %10% (%11% Bytes)",
                   number, GetClientID(), SupportsEndSession(), IsV2(), sessionType, queues.sendQueueCount,
                   queues.sendQueueBytes, queues.currentSendQueueCount, queues.currentSendQueueBytes,
                   queues.sendCacheCount, queues.sendCacheBytes);

  const boost::shared_ptr<Carrier> self = SharedThis();
  CollectDeactivationState(
      [self, endSession](const boost::shared_ptr<CarrierDeactivationState>& state) {
        self->m_RemoteSession->CarrierEnded(self->GetCarrierType(), state, endSession);
        self->FailPendingSendOperations();
        self->m_ShutdownTimer->Cancel();
        self->DeactivationDone();
      },
      connection);
}

void Carrier::CollectDeactivationState(const DeactivationCallback& callback,
                                       const boost::shared_ptr<IConnection>& connection)
{
  FillOwnCarrierDeactivationState(CreateDeactivationState(), callback, connection);
}

boost::shared_ptr<CarrierDeactivationState> Carrier::CreateDeactivationState()
{
  return boost::make_shared<CarrierDeactivationState>(GetCarrierType());
}

void Carrier::FillOwnCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                              const DeactivationCallback& callback,
                                              const boost::shared_ptr<IConnection>&)
{
  state->SetRemoteAddress(m_RemoteAddress);
  state->SetEndSessionReason(m_Reason);
  state->SetSupportsEndSession(SupportsEndSession());
  state->SetShutdownGracefully(m_ShutdownGracefully);
  state->SetTransport(GetCarrierProtocol());
  state->SetReconnectCount(GetQueueStatistics().deactivationValue);
  callback(state);
}

void Carrier::RemoveConnection(const boost::shared_ptr<IConnection>& connection)
{
  if (!m_ConnectionContainer || !m_ConnectionContainer->RemoveConnection(connection))
    return;
  const boost::shared_ptr<Carrier> self = SharedThis();
  m_Strand->Post([self, connection]() { self->LastConnectionRemoved(connection); });
}

void Carrier::LastConnectionRemoved(const boost::shared_ptr<IConnection>& connection)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (m_ConnectionContainer->HasConnections())
    kxhelper::LogF(400, L"Carrier[%1%]::LastConnectionRemoved: %2% connections remaining", number,
                   m_ConnectionContainer->GetConnectionCount());
  if (!m_ShutdownGracefully && !m_Ending && (SupportsEndSession() || GetType() == Type_Http))
  {
    if (m_RemoteSession->GetDirection() != Dir_Outgoing)
    {
      PrepareReconnect();
      const uint32_t wait = SupportsReconnect() ? ReconnectWaitSeconds : NoReconnectWaitSeconds;
      m_ConnectionContainer->StartTimer(
          boost::posix_time::seconds(wait),
          WrapOnStrand([this](const boost::system::error_code& error) { LastConnectionRemovedTimerHandler(error); }));
      return;
    }
    if (StartReconnectOutgoing(connection))
    {
      m_RemoteSession->GetCommandHandler().NotifyLastConnectionRemoved();
      return;
    }
  }
  EndCarrier(true, connection);
}

void Carrier::LastConnectionRemovedTimerHandler(const boost::system::error_code& error)
{
  if (error)
    return;
  kxhelper::LogF(
      100,
      L"Carrier[%1%]::LastConnectionRemovedTimerHandler(): RemoteSession was terminated forcibly. SessionID: "
      L"%2% ClientID: %3%",
      m_RemoteSession->GetRemoteSessionNumber(), m_RemoteSession->GetSessionID().first, GetClientID());
  m_RemoteSession->GetCommandHandler().NotifyConnectionTerminatedForcibly();
  EndCarrier(true, boost::shared_ptr<IConnection>());
}

} // namespace kxdadivor
