#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/ReconnectRequestGuard.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

namespace kxdadivor
{

namespace TcpCarrierDetail
{

// Session capability bit that allows the long wait for a lost connection.
constexpr uint32_t FeatureLongReconnectWait = 2;

kxhelper::CCommand ReconnectAnswer(uint16_t result)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(static_cast<uint16_t>(TcpCarrier::ReconnectAnswerLength));
  writer.Write<uint16_t>(result);
  return kxhelper::CCommand(kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER, payload.data(), payload.size());
}

} // namespace TcpCarrierDetail

using namespace TcpCarrierDetail;

boost::shared_ptr<TcpCarrier> TcpCarrier::Create(const boost::shared_ptr<IRemoteSession>& session,
                                                 boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
{
  return boost::make_shared<TcpCarrier>(session, std::move(timerFactory));
}

TcpCarrier::TcpCarrier(const boost::shared_ptr<IRemoteSession>& session,
                       boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : TcpCarrierBase(session, &session->GetStrand(), std::move(timerFactory))
  , m_ReconnectLogic(m_TimerFactory)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->IncreaseGauge(TcpCarrierGauge);
}

TcpCarrier::~TcpCarrier()
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->DecreaseGauge(TcpCarrierGauge);
}

boost::shared_ptr<TcpCarrier> TcpCarrier::SharedTcpThis()
{
  return boost::static_pointer_cast<TcpCarrier>(shared_from_this());
}

bool TcpCarrier::SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, uint64_t count,
                             const std::vector<Handler>& callbacks)
{
  const uint64_t connections = GetConnectionCount();
  if (connections >= 2)
    kxhelper::LogF(300, L"TcpCarrier[%1%]::SendRawData: %2% connections", m_RemoteSession->GetRemoteSessionNumber(),
                   connections);
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  if (!connection)
    return false;
  MoveSendQueueToCurrentSendQueue(count);
  m_CongestionControl.BytesToSend(buffer->Size());
  connection->SendData(buffer, callbacks);
  return true;
}

CarrierTransport TcpCarrier::GetCarrierProtocol() const
{
  return isPort443() ? CarrierTransport::Port443 : CarrierTransport::Tcp;
}

bool TcpCarrier::isPort443() const
{
  const uint64_t connections = GetConnectionCount();
  if (connections >= 2)
    kxhelper::LogF(300, L"TcpCarrier[%1%]::isPort443: %2% connections", m_RemoteSession->GetRemoteSessionNumber(),
                   connections);
  const boost::shared_ptr<CTcpConnection> connection =
      boost::dynamic_pointer_cast<CTcpConnection>(GetFirstConnection());
  return connection && connection->IsPort443();
}

void TcpCarrier::StartRead()
{
  StartReading();
}

bool TcpCarrier::StartReading()
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (m_RemoteSession->GetDirection() != Dir_Outgoing)
    kxhelper::LogF(300, L"TcpCarrier[%1%]::StartRead: connection direction is %2%", number,
                   static_cast<uint64_t>(m_RemoteSession->GetDirection()));
  const uint64_t connections = GetConnectionCount();
  if (connections >= 2)
    kxhelper::LogF(300, L"TcpCarrier[%1%]::StartRead: %2% connections", number, connections);
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  if (!connection)
    return false;
  connection->StartRead();
  return true;
}

bool TcpCarrier::SupportsExtendedReconnectWait() const
{
  return SupportsEndSession() && m_RemoteSession->HasFeatureFlags(FeatureLongReconnectWait) &&
         m_RemoteSession->GetCommandHandler().IsReconnectAllowed();
}

void TcpCarrier::ReceiveKeepAliveBeep()
{
  if (m_RemoteSession->GetDirection() == Dir_Incoming)
  {
    SendCmd(kxhelper::CCommand(kxhelper::CMD_KEEPALIVEBEEP), Handler(), Handler());
    return;
  }
  const uint64_t connections = GetConnectionCount();
  if (connections >= 2)
    kxhelper::LogF(300, L"TcpCarrier[%1%]::ReceiveKeepAliveBeep: %2% connections",
                   m_RemoteSession->GetRemoteSessionNumber(), connections);
  if (const boost::shared_ptr<CTcpConnection> connection =
          boost::dynamic_pointer_cast<CTcpConnection>(GetFirstConnection()))
    connection->CancelKeepAliveBeepTimer();
}

void TcpCarrier::RedirectTo(const std::string& address)
{
  const boost::shared_ptr<TcpCarrier> self = SharedTcpThis();
  m_Strand->Dispatch([self, address]() {
    self->m_RedirectAddress = address;
    if (const boost::shared_ptr<IConnection> connection = self->GetFirstConnection())
      connection->Close(false);
  });
}

// ---- outgoing side ----

bool TcpCarrier::StartReconnectOutgoing(const boost::shared_ptr<IConnection>& connection)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  const std::string host = !m_RedirectAddress.empty() ? m_RedirectAddress
                           : connection               ? connection->GetRemoteHost()
                                                      : std::string();
  if (host.empty())
    kxhelper::LogF(400, L"TcpCarrier[%1%]::StartReconnectOutgoing: remote address not set", number);

  uint16_t port = 0;
  uint64_t portIndex = 0;
  uint32_t protocol = 0;
  if (const boost::shared_ptr<ConnectionBase> lost = boost::dynamic_pointer_cast<ConnectionBase>(connection))
  {
    port = lost->GetRemotePort();
    portIndex = lost->GetPortIndex();
    protocol = lost->GetProtocol();
  }
  boost::optional<kxhelper::ProxyOptions> proxyOptions;
  if (const boost::shared_ptr<CTcpConnectionBase> lost = boost::dynamic_pointer_cast<CTcpConnectionBase>(connection))
    proxyOptions = lost->GetProxyOptions();

  const boost::shared_ptr<TcpCarrier> self = SharedTcpThis();
  std::function<void()> onConnected = [self]() { self->m_Strand->Post([self]() { self->ReconnectConnected(); }); };
  return m_ReconnectLogic.StartReconnectAsClient(self, host, port, portIndex, protocol, std::move(onConnected),
                                                 proxyOptions, !m_RedirectAddress.empty());
}

void TcpCarrier::ReconnectConnected()
{
  if (m_Ending)
    return;
  ResetCommandParser();
  if (m_Sending)
  {
    // The write still out went to the lost connection; the request follows when it ends.
    m_SendReconnectRequestAfterWrite = true;
    kxhelper::LogF(70, L"TcpCarrier[%1%]::StartReconnectOutgoing: currently sending",
                   m_RemoteSession->GetRemoteSessionNumber());
  }
  else
  {
    SendReconnectToSession();
  }
  m_RedirectAddress.clear();
}

void TcpCarrier::OnSendCompleted()
{
  if (!m_SendReconnectRequestAfterWrite)
    return;
  m_SendReconnectRequestAfterWrite = false;
  SendReconnectToSession();
}

void TcpCarrier::SendReconnectToSession()
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  const std::pair<uint32_t, uint16_t> identifier = m_RemoteSession->GetSessionID();
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(static_cast<uint16_t>(ReconnectRequestLength));
  writer.Write<uint16_t>(identifier.second);
  writer.Write<uint32_t>(identifier.first);
  SendCmdInternal(
      boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_RECONNECT_TO_SESSION, payload.data(), payload.size()),
      [number](const boost::system::error_code& error) {
        kxhelper::LogF(70, L"TcpCarrier[%1%]::SendReconnectToSession: command sent, ec=%2%", number, error);
      },
      Handler(), true);
  kxhelper::LogF(70, L"TcpCarrier[%1%]::SendReconnectToSession: started sending CMD_RECONNECT_TO_SESSION", number);
  if (StartReading())
    kxhelper::LogF(70, L"TcpCarrier[%1%]::SendReconnectToSession: started reading", number);
  else
    kxhelper::LogF(200, L"TcpCarrier[%1%]::SendReconnectToSession: StartRead failed", number);
}

void TcpCarrier::ProcessReconnectToSessionAnswer(const unsigned char* data, uint64_t length)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  uint16_t result = 0;
  kxhelper::ByteReader reader(data, data ? length : 0);
  uint16_t answerLength = 0;
  if (!reader.Read(answerLength) || !reader.Read(result))
    result = 0;
  if (result != ReconnectAccepted)
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::ProcessReconnectToSessionAnswer(): Reconnect failed with client %2%", number,
                   GetClientID());
    EndCarrier(true, boost::shared_ptr<IConnection>());
    return;
  }
  kxhelper::LogF(100,
                 L"TcpCarrier[%1%]::ProcessReconnectToSessionAnswer(): Reconnect was successful with client %2%. "
                 L"SendQueueEmpty: %3%",
                 number, GetClientID(), IsSendQueueEmpty());
  m_ReconnectLogic.ReconnectSucceeded();
  ResendSendCache();
  TriggerSend(false);
  m_RemoteSession->GetCommandHandler().NotifyReconnectSucceeded();
}

// ---- incoming side ----

void TcpCarrier::StartReconnectIncoming()
{
  m_ReconnectLogic.SetReconnecting();
  if (SupportsExtendedReconnectWait())
    m_RemoteSession->GetCommandHandler().NotifyReconnectPossible();
}

void TcpCarrier::AnswerReconnect(uint16_t result)
{
  SendCmd(ReconnectAnswer(result), Handler(), Handler());
}

void TcpCarrier::ProcessReconnectToSession(const kxhelper::CCommand& command)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  const boost::asio::ip::address address = GetRemoteAddress();
  ReconnectRequestGuard& guard = ReconnectRequestGuard::Instance();
  if (guard.IsBlocked(address))
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::ProcessReconnectToSession(): refused, too many wrong keys from %2%", number,
                   address);
    AnswerReconnect(ReconnectRefused);
    return;
  }

  // Never read past the payload: a short request is refused like any other bad one.
  kxhelper::ByteReader reader(command.GetData(), std::min<uint64_t>(command.length, command.GetAllocatedSize()));
  uint16_t requestLength = 0;
  uint16_t key = 0;
  uint32_t sessionID = 0;
  if (!reader.Read(requestLength) || !reader.Read(key) || !reader.Read(sessionID))
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::ProcessReconnectToSession(): request too short (%2% bytes) from %3%", number,
                   command.length, address);
    AnswerReconnect(ReconnectRefused);
    return;
  }

  // The register hands out a session only for its ID with the matching key.
  const boost::shared_ptr<IRemoteSession> session = RemoteSessionManager::FindRemoteSessionBySessionID(sessionID, key);
  if (!session && RemoteSessionManager::HasRemoteSessionWithSessionID(sessionID))
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::ProcessReconnectToSession(): wrong key for session %2% from %3%", number,
                   sessionID, address);
    guard.RecordWrongKey(address);
    AnswerReconnect(ReconnectRefused);
    return;
  }
  const boost::shared_ptr<TcpCarrier> target =
      session ? boost::dynamic_pointer_cast<TcpCarrier>(session->GetCarrier(kxhelper::CarrierType::Router))
              : boost::shared_ptr<TcpCarrier>();
  if (!target || target->GetType() != Type_Tcp || target.get() == this)
  {
    AnswerReconnect(ReconnectRefused);
    return;
  }
  RedirectConnection(target, m_RemoteSession->GetReceiveBufferSize());
}

void TcpCarrier::RedirectConnection(const boost::shared_ptr<TcpCarrier>& target, uint64_t readSize)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  const std::vector<boost::shared_ptr<IConnection>> connections = GetConnections();
  if (connections.size() != 1)
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::RedirectConnection(): Carrier has %2% connections", number,
                   connections.size());
    return;
  }
  const boost::shared_ptr<IConnection> connection = connections.front();
  RemoveConnection(connection);
  m_RemoteSession->EndCarriers(true);
  if (connection->IsClosing())
  {
    kxhelper::LogF(200, L"TcpCarrier[%1%]::RedirectConnection(): Connection %2% is already closing", number,
                   connection->GetID());
    return;
  }
  const uint32_t ackNumber = m_LastAckReceived;
  // The target's strand: its connections and queues are its own.
  target->m_Strand->Post([target, connection, readSize, ackNumber]() {
    if (target->IsEnding())
    {
      // The waiting carrier gave up meanwhile; the peer's attempt ends with the connection.
      connection->Close(false);
      return;
    }
    target->DetachAllConnections();
    connection->setRemoteSession(target);
    target->AddConnection(connection, readSize);
    target->FinishRedirectedReconnect(ackNumber);
  });
}

void TcpCarrier::FinishRedirectedReconnect(uint32_t ackNumber)
{
  // A write still out went to the connection just detached; it may never end (a half-open
  // connection), and the answer must not wait for it.
  AbandonWriteInFlight();
  ResetCommandParser();
  if (ackNumber != 0)
    HandleAckNumber(ackNumber, 0, kxhelper::CMD_RECONNECT_TO_SESSION);
  m_ReconnectLogic.FinishReconnectAsServer(m_LastAckReceived, m_RemoteSession);
  ResendSendCache();
  SendCmdInternal(boost::make_shared<kxhelper::CCommand>(ReconnectAnswer(ReconnectAccepted)), Handler(), Handler(),
                  true);
  if (!IsFinalCommandQueued())
    SendCmdInternal(boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_KEEPALIVEBEEP), Handler(), Handler(), false);
  m_RemoteSession->GetCommandHandler().NotifyReconnectAnswered(true);
}

} // namespace kxdadivor
