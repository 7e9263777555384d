#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryLegacy.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryPlc.h"
#include "Core/Network/DadiVor/Udp/Connection/UdpControlContext.h"
#include "Core/Network/DadiVor/Udp/Connection/UdpFirewallConsideration.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"
#include "Core/Network/DadiVor/Udp/TransmissionControl/UdpTransmissionControl.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <sstream>

namespace kxdadivor
{

namespace CUdpConnectionDetail
{

std::wstring ErrorText(const boost::system::error_code& error)
{
  std::ostringstream text;
  text << error;
  return kxstd::Utf8ToWString(text.str());
}

int32_t OwnClientIdSetting()
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? settings->GetClientID() : 0;
}

} // namespace CUdpConnectionDetail

namespace CUCD = CUdpConnectionDetail;

// The connection's strand as the transmission control and its timers see it. Holds the
// connection weakly: work that arrives after the connection has gone is dropped.
class CUdpConnection::StrandAccess : public kxasyncwrapper::IStrand
{
public:
  explicit StrandAccess(const boost::shared_ptr<CUdpConnection>& connection)
    : m_Connection(connection)
  {
  }

  void Post(std::function<void()>&& handler) override
  {
    if (const boost::shared_ptr<CUdpConnection> connection = m_Connection.lock())
      connection->PostOnStrand(std::move(handler));
  }
  void PostCopy(const std::function<void()>& handler) override
  {
    std::function<void()> copy = handler;
    Post(std::move(copy));
  }
  void Dispatch(std::function<void()>&& handler) override
  {
    if (const boost::shared_ptr<CUdpConnection> connection = m_Connection.lock())
      connection->DispatchOnStrand(std::move(handler));
  }
  void DispatchCopy(const std::function<void()>& handler) override
  {
    std::function<void()> copy = handler;
    Dispatch(std::move(copy));
  }
  bool RunningInThisThread() const override
  {
    const boost::shared_ptr<CUdpConnection> connection = m_Connection.lock();
    return connection && connection->RunningOnStrand();
  }

private:
  boost::weak_ptr<CUdpConnection> m_Connection;
};

uint16_t CUdpConnection::ComputeOwnTag(uint64_t connectionId, int32_t clientId)
{
  return static_cast<uint16_t>(connectionId + static_cast<uint32_t>(clientId));
}

CUdpConnection::CUdpConnection(const Environment& environment)
  : ConnectionBase(PortIndex_UDP, static_cast<uint32_t>(ConnectionProtocol::UDP), std::make_unique<UdpSendQueue>(),
                   environment.timers)
  , m_Environment(environment)
  , m_UdpStatistics(StatisticsIntervalSeconds, environment.tickClock)
  , m_OwnTag(ComputeOwnTag(GetID(), CUCD::OwnClientIdSetting()))
  , m_FirewallConsideration(boost::make_shared<UdpFirewallConsideration>())
  , m_MainQueue(&static_cast<UdpSendQueue&>(GetSendQueueBase()))
  , m_ParkedQueue(std::make_unique<UdpSendQueue>())
{
  m_UdpStatistics.SetOwnerId(GetID());
}

CUdpConnection::~CUdpConnection()
{
  if (m_TransmissionControl)
    m_TransmissionControl->Stop();
  if (m_Socket)
    m_Socket->Shutdown(GetID());
  // Entries that were parked and never handed on are finally dropped now.
  const boost::system::error_code error =
      m_ParkedError ? m_ParkedError : error::make_error_code(error::connection_already_closing);
  while (!m_ParkedQueue->IsEmpty())
  {
    const SendQueueItem entry = m_ParkedQueue->Pop();
    for (const SendCallback& callback : entry.Callbacks)
      PostCompletion(callback, error);
  }
}

boost::shared_ptr<CUdpConnection> CUdpConnection::Create(kxhelper::IPProtocol protocol, const Environment& environment,
                                                         const SocketCreator& creator)
{
  boost::shared_ptr<CUdpConnection> connection(new CUdpConnection(environment));
  connection->m_StrandAccess = boost::make_shared<StrandAccess>(connection);
  connection->m_TransmissionControl = UdpTransmissionControl::CreateLegacy(connection->MakeControlContext());
  // The socket comes once the connection is owned: its creator may want the connection.
  connection->InstallSocket(creator ? creator(connection, *connection->m_StrandAccess)
                                    : CreateNativeUdpSocket(protocol));
  return connection;
}

boost::shared_ptr<CUdpConnection> CUdpConnection::LegacyFactory(kxhelper::IPProtocol protocol,
                                                                const Environment& environment,
                                                                const SocketCreator& creator)
{
  const boost::shared_ptr<CUdpConnection> connection = Create(protocol, environment, creator);
  connection->InstallBufferFactory(boost::make_shared<UdpCmdBufferFactoryLegacy>(&connection->m_UdpStatistics));
  ConnectionManager::AddConnection(connection);
  return connection;
}

boost::shared_ptr<CUdpConnection>
CUdpConnection::PlcFactory(kxhelper::IPProtocol protocol, const Environment& environment, const SocketCreator& creator)
{
  const boost::shared_ptr<CUdpConnection> connection = Create(protocol, environment, creator);
  connection->InstallBufferFactory(boost::make_shared<UdpCmdBufferFactoryPlc>(&connection->m_UdpStatistics));
  ConnectionManager::AddConnection(connection);
  return connection;
}

void CUdpConnection::InstallSocket(std::unique_ptr<IUdpSocket> socket)
{
  m_Socket = std::move(socket);
  if (m_Socket)
    m_Protocol = m_Socket->GetProtocol();
}

void CUdpConnection::InstallBufferFactory(const boost::shared_ptr<UdpCmdBufferFactory>& factory)
{
  boost::atomic_store(&m_BufferFactory, factory);
}

UdpControlContext CUdpConnection::MakeControlContext() const
{
  UdpControlContext context;
  context.strand = m_StrandAccess;
  context.timers = m_Environment.timers;
  context.tickClock = m_Environment.tickClock;
  context.microsecondClock = m_Environment.microsecondClock;
  return context.WithDefaults();
}

boost::shared_ptr<CUdpConnection> CUdpConnection::SharedThis()
{
  return boost::static_pointer_cast<CUdpConnection>(shared_from_this());
}

uint32_t CUdpConnection::GetType() const
{
  return UdpConnectionType;
}

void CUdpConnection::SetReadSize(uint64_t)
{
}

int CUdpConnection::GetIPVersion() const
{
  return m_Protocol == kxhelper::IPProtocolIPv6 ? 2 : 1;
}

kxhelper::IPProtocol CUdpConnection::GetIPProtocol() const
{
  return m_Protocol;
}

uint64_t CUdpConnection::GetConnectionId() const
{
  return GetID();
}

bool CUdpConnection::IsStopped() const
{
  return m_Stopping || m_Closing;
}

void CUdpConnection::SendCommand(const kxhelper::CCommand& command)
{
  const boost::shared_ptr<CUdpConnection> self = SharedThis();
  PostOnStrand([self, command] {
    if (const boost::shared_ptr<UdpCmdBufferFactory> factory = self->GetBufferFactory())
      self->SendBuffer(factory->MakeBuffer(command));
  });
}

void CUdpConnection::SendBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (!buffer)
    return;
  buffer->SetControl(true);
  SendDataAsio(buffer, SendCallbacks());
}

void CUdpConnection::AddStatistic(int counter, uint32_t amount)
{
  m_UdpStatistics.Add(counter, amount);
}

void CUdpConnection::UsePacketLossControl(int32_t version)
{
  InstallBufferFactory(boost::make_shared<UdpCmdBufferFactoryPlc>(&m_UdpStatistics));
  if (m_TransmissionControl)
    m_TransmissionControl->Stop();
  m_TransmissionControl = UdpTransmissionControl::Create(version, *this, MakeControlContext());
}

void CUdpConnection::EndRemoteSession(int32_t reason)
{
  if (const boost::shared_ptr<IRemoteSession> session = GetRemoteSession())
    session->DisconnectAndEndSession(reason);
}

void CUdpConnection::StartTransmissionControl()
{
  // The controls and their timers belong to the strand.
  const boost::shared_ptr<CUdpConnection> self = SharedThis();
  DispatchOnStrand([self] {
    const boost::weak_ptr<CUdpConnection> weak = self;
    self->m_TransmissionControl->SetSendTrigger([weak] {
      if (const boost::shared_ptr<CUdpConnection> connection = weak.lock())
        connection->PostOnStrand([connection] { connection->SendQueuedPackets(); });
    });
    self->m_TransmissionControl->Start();
  });
}

void CUdpConnection::StartHeartbeat(const HeartbeatStatusCallback& callback)
{
  if (m_HeartbeatDisabled)
    return;
  // The heartbeat starts, ticks and stops on the strand. Its functions hold the connection
  // weakly: the heartbeat belongs to the connection and must not keep it. The status callback
  // holds the carrier, which holds this connection: a closed connection (closing runs on the
  // strand too) neither keeps it nor starts a heartbeat.
  const boost::shared_ptr<CUdpConnection> connection = SharedThis();
  DispatchOnStrand([connection, callback] {
    if (connection->IsClosing())
      return;
    {
      std::lock_guard<std::mutex> lock(connection->m_CallbackMutex);
      connection->m_HeartbeatStatusCallback = callback;
    }
    const boost::weak_ptr<CUdpConnection> weak = connection;
    connection->m_TransmissionControl->StartHeartbeat(
        [weak] {
          if (const boost::shared_ptr<CUdpConnection> self = weak.lock())
            self->SendCommand(kxhelper::CCommand(kxhelper::CMD_UDP_HEARTBEAT));
        },
        [weak] {
          if (const boost::shared_ptr<CUdpConnection> self = weak.lock())
            self->LostHeartbeat();
        },
        [weak](int32_t status) {
          if (const boost::shared_ptr<CUdpConnection> self = weak.lock())
            self->HeartbeatStatus(status != 0);
        });
  });
}

void CUdpConnection::LostHeartbeat()
{
  m_HeartbeatLost = true;
  kxhelper::LogF(200, L"UdpConnection[%1%]: Lost Heartbeat", GetID());
  Close(false);
}

void CUdpConnection::HeartbeatStatus(bool alive)
{
  HeartbeatStatusCallback callback;
  {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    callback = m_HeartbeatStatusCallback;
  }
  if (!callback)
    return;
  const uint64_t now = m_Environment.tickClock ? m_Environment.tickClock() : DefaultTickClock()();
  const uint64_t seconds = (now - m_LastDatagramTime.load()) / 1000;
  kxhelper::LogF(70, L"CUdpConnection::HeartbeatStatus(): secondsSinceLastPacket %1% singleHeartbeatRecd %2%", seconds,
                 alive);
  callback(alive || seconds < AliveWindowSeconds);
}

void CUdpConnection::SetStabilityCallback(const std::function<void(bool)>& callback)
{
  StartHeartbeat(callback);
}

void CUdpConnection::CollectUnacknowledgedBuffers(const std::function<void(UdpSendBufferSnapshot&)>& callback)
{
  CollectPendingPackets([callback](PendingPackets& pending) {
    UdpSendBufferSnapshot snapshot(std::move(pending.sendCache), pending.ackNumber);
    callback(snapshot);
  });
}

void CUdpConnection::CollectPendingPackets(const PendingPacketsCallback& callback)
{
  const boost::shared_ptr<CUdpConnection> self = SharedThis();
  DispatchOnStrand([self, callback] {
    PendingPackets pending;
    self->m_TransmissionControl->GetSendBufferSnapshot(pending.sendCache, pending.ackNumber);
    if (!pending.sendCache)
      pending.sendCache.reset(new CUDPSendCache(0));
    for (auto it = self->m_MainQueue->NormalBegin(); it != self->m_MainQueue->NormalEnd(); ++it)
    {
      const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(it->Buffer);
      if (buffer && buffer->IsNumberedBuffer())
        pending.sendCache->Add(buffer);
    }
    // Handed-on parked entries are done here; the others wait for the connection to go.
    UdpSendQueue parked;
    while (!self->m_ParkedQueue->IsEmpty())
    {
      SendQueueItem entry = self->m_ParkedQueue->Pop();
      const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(entry.Buffer);
      if (buffer && buffer->IsNumberedBuffer())
      {
        pending.sendCache->Add(buffer);
        entry.Complete(boost::system::error_code());
        entry.Callbacks.clear();
      }
      parked.Push(entry);
    }
    while (!parked.IsEmpty())
      self->m_ParkedQueue->Push(parked.Pop());
    callback(pending);
  });
}

void CUdpConnection::RaiseMaxDatagramSize(uint16_t size)
{
  uint16_t current = m_MaxDatagramSize;
  const uint16_t wanted = std::min<uint16_t>(std::max(current, size), MaxDatagramSizeLimit);
  while (wanted > current && !m_MaxDatagramSize.compare_exchange_weak(current, wanted))
  {
  }
}

boost::shared_ptr<UdpFirewallConsideration> CUdpConnection::GetFirewallConsideration() const
{
  return boost::atomic_load(&m_FirewallConsideration);
}

void CUdpConnection::SetFirewallConsideration(const boost::shared_ptr<UdpFirewallConsideration>& consideration)
{
  boost::atomic_store(&m_FirewallConsideration, consideration);
}

boost::shared_ptr<UdpCmdBufferFactory> CUdpConnection::GetBufferFactory() const
{
  return boost::atomic_load(&m_BufferFactory);
}

void CUdpConnection::PushSendItem(const SendQueueItem& item)
{
  if (const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(item.Buffer))
  {
    buffer->SetConnectionTag(m_OwnTag);
    if (!buffer->IsControl())
      m_TransmissionControl->PrepareBuffer(buffer);
  }
  m_MainQueue->Push(item);
}

void CUdpConnection::StartWrite()
{
  SendQueuedPackets();
}

void CUdpConnection::CompleteEmptyWrite()
{
  // Sending is kicked only with something queued; an empty queue just ends the pass.
  m_Writing = false;
}

void CUdpConnection::SendQueuedPackets()
{
  while (m_MainQueue->HasControlEntries() || m_MainQueue->HasUnnumberedEntries() ||
         (!m_MainQueue->IsEmpty() && m_TransmissionControl->CanSend()))
  {
    SendFirstPacketFromQueue();
  }
  m_Writing = false;
}

void CUdpConnection::SendFirstPacketFromQueue()
{
  const SendQueueItem entry = m_MainQueue->Pop();
  if (entry.IsMarker())
  {
    entry.Complete(boost::system::error_code());
    return;
  }
  m_TransmissionControl->OnSend(entry);
  m_MainQueue->AddBytesInFlight(entry);
  const boost::shared_ptr<CUdpConnection> self = SharedThis();
  auto handler = [self, entry](const boost::system::error_code& error, std::size_t bytes) {
    // Dispatch: a worker thread with the strand free runs it at once, without another hop.
    self->DispatchOnStrand([self, entry, error, bytes] { self->HandleWrite(error, bytes, entry); });
  };
  const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(entry.Buffer);
  if (!m_Socket || !buffer)
  {
    handler(boost::asio::error::bad_descriptor, 0);
    return;
  }
  m_Socket->AsyncSend(buffer, handler);
}

void CUdpConnection::HandleWrite(const boost::system::error_code& error, std::size_t bytes, const SendQueueItem& entry)
{
  m_MainQueue->RemoveBytesInFlight(entry);
  if (error == boost::asio::error::no_buffer_space)
  {
    // The system dropped the datagram: as good as sent and lost; the loss control resends.
    AddStatistic(UdpStatistics::CongestionDropped, 1);
    entry.Complete(boost::system::error_code());
    return;
  }
  if (!error)
  {
    CountBytesSent(bytes);
    entry.Complete(error);
    if (const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(entry.Buffer))
      PostCompletion(buffer->GetSendHandler(), error);
    return;
  }
  kxhelper::LogF(100, L"CUdpConnection[%1%]::HandleWrite(): Send failed with Error: %2% %3%, bytes_transferred=%4%",
                 GetID(), error.value(), kxstd::Utf8ToWString(error.message()), bytes);
  // The sender learns that this datagram failed instead of waiting for ever.
  entry.Complete(error);
  if (m_MainQueue->GetBytesInFlight() == 0)
  {
    ClearSendQueueWithError(error);
    Close(false);
  }
}

void CUdpConnection::ClearSendQueueWithError(const boost::system::error_code& error)
{
  if (m_MainQueue->IsEmpty())
    return;
  while (!m_MainQueue->IsEmpty())
    m_ParkedQueue->Push(m_MainQueue->Pop());
  m_ParkedError = error;
}

void CUdpConnection::StartReadInternal()
{
  if (m_ReadPending || !m_Socket)
    return;
  const boost::shared_ptr<UdpCmdBufferFactory> factory = GetBufferFactory();
  if (!factory)
    return;
  m_ReadPending = true;
  const boost::shared_ptr<IUdpCmdBuffer> buffer = factory->MakeReceiveBuffer();
  const boost::shared_ptr<CUdpConnection> self = SharedThis();
  m_Socket->AsyncReceive(buffer, [self, buffer](const boost::system::error_code& error, std::size_t bytes) {
    self->DispatchOnStrand([self, buffer, error, bytes] { self->HandleRead(error, bytes, buffer); });
  });
}

void CUdpConnection::HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& received)
{
  const auto buffer = boost::dynamic_pointer_cast<IUdpCmdBuffer>(received);
  if (buffer && buffer->HasTag(m_PeerTag))
  {
    m_LastDatagramTime = m_Environment.tickClock ? m_Environment.tickClock() : DefaultTickClock()();
    if (const boost::shared_ptr<IUdpCmdBuffer> deliver = m_TransmissionControl->ProcessReceivedBuffer(buffer))
      DeliverToCarrier(deliver);
    while (const boost::shared_ptr<IUdpCmdBuffer> next = m_TransmissionControl->GetNextCachedCommand())
      DeliverToCarrier(next);
  }
  else
  {
    AddStatistic(UdpStatistics::WrongAddressee, 1);
  }
  StartRead();
}

void CUdpConnection::DeliverToCarrier(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (const boost::shared_ptr<ICarrier> carrier = GetParentCarrier())
    carrier->ReceiveData(buffer);
}

void CUdpConnection::HandleReadError(const boost::system::error_code& error)
{
  if (error == boost::asio::error::operation_aborted)
  {
    Close(true);
    return;
  }
  if (kxhelper::GetLogLevel() <= 300)
  {
    const boost::shared_ptr<IRemoteSession> session = GetRemoteSession();
    boost::system::error_code ignored;
    const std::string address = m_Socket ? m_Socket->RemoteEndpoint().address().to_string(ignored) : std::string();
    kxhelper::LogF(300,
                   L"CUdpConnection[%1%]::HandleReadError(): Error occured.  RemoteSession %2% (ClientID: %3%) IP: "
                   L"%4%, Error: %5%",
                   GetID(), session ? session->GetRemoteSessionNumber() : 0, session ? session->GetClientID() : 0,
                   kxstd::Utf8ToWString(address), CUCD::ErrorText(error));
  }
  AddStatistic(UdpStatistics::ReceiveFailed, 1);
  Close(false);
}

bool CUdpConnection::ShutdownHelper()
{
  return false;
}

void CUdpConnection::CloseSocketHelper()
{
  if (m_Socket)
    m_Socket->Shutdown(GetID());
}

bool CUdpConnection::CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier)
{
  if (!carrier || carrier->GetType() == ICarrier::Type_Udp)
    return true;
  kxhelper::LogF(400, L"CUdpConnection[%1%]::CheckCarrierType(): Wrong type %2%", GetID(), carrier->GetType());
  return false;
}

void CUdpConnection::CancelOwnTimers()
{
  {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    m_HeartbeatStatusCallback = nullptr;
  }
  if (const boost::shared_ptr<UdpFirewallConsideration> consideration = GetFirewallConsideration())
    consideration->Stop();
  m_TransmissionControl->Stop();
}

void CUdpConnection::PrepareStop()
{
  ClearSendQueueWithError(error::make_error_code(error::connection_already_stopping));
}

} // namespace kxdadivor
