#include "Core/Network/DadiVor/Connection/ConnectionBase.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/Connection/ISendQueue.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <sstream>

namespace kxdadivor
{

namespace ConnectionBaseDetail
{

constexpr uint32_t ConnectionCountGauge = 8;
constexpr uint32_t TransferRateICounter = 0;
constexpr uint32_t TransferRateOCounter = 1;

std::atomic<uint64_t> NextConnectionID{1};

std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> DefaultTimerFactory()
{
  static const std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> factory =
      std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService());
  return factory;
}

void ChangeGauge(uint32_t gauge, bool up)
{
  if (gauge == CAsioStatistics::NoGauge)
    return;
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
  {
    if (up)
      statistics->IncreaseGauge(gauge);
    else
      statistics->DecreaseGauge(gauge);
  }
}

void IncreaseCounter(uint32_t counter, uint64_t amount)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(counter, amount);
}

std::wstring ErrorText(const boost::system::error_code& error)
{
  std::ostringstream text;
  text << error;
  return kxstd::Utf8ToWString(text.str());
}

} // namespace ConnectionBaseDetail

namespace CBD = ConnectionBaseDetail;

ConnectionBase::ConnectionBase(uint64_t portIndex, uint32_t protocol, std::unique_ptr<ISendQueue> sendQueue,
                               std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_TimerFactory(timerFactory ? std::move(timerFactory) : CBD::DefaultTimerFactory())
  , m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
  , m_SendQueue(std::move(sendQueue))
  , m_PortIndex(portIndex)
  , m_ID(CBD::NextConnectionID.fetch_add(1))
  , m_Protocol(protocol)
{
  m_TimeoutTimer = m_TimerFactory->CreateTimer();
  m_ShutdownTimer = m_TimerFactory->CreateTimer();
  CBD::ChangeGauge(CBD::ConnectionCountGauge, true);
  CBD::ChangeGauge(
      CAsioStatistics::GetConnectionGauge(static_cast<uint32_t>(std::min<uint64_t>(m_PortIndex, 0xFFFFFFFF))), true);
}

ConnectionBase::~ConnectionBase()
{
  const uint32_t index = static_cast<uint32_t>(std::min<uint64_t>(m_PortIndex, 0xFFFFFFFF));
  CBD::ChangeGauge(CBD::ConnectionCountGauge, false);
  CBD::ChangeGauge(CAsioStatistics::GetConnectionGauge(index), false);
  if (m_CountedAsIPv6)
    CBD::ChangeGauge(CAsioStatistics::GetIPv6ConnectionGauge(index), false);
}

void ConnectionBase::PostOnStrand(std::function<void()> handler)
{
  m_Strand->Post(std::move(handler));
}

void ConnectionBase::DispatchOnStrand(std::function<void()> handler)
{
  m_Strand->Dispatch(std::move(handler));
}

bool ConnectionBase::RunningOnStrand() const
{
  return m_Strand->RunningInThisThread();
}

kxasyncwrapper::IDeadlineTimerFactory& ConnectionBase::GetTimerFactory() const
{
  return *m_TimerFactory;
}

ISendQueue& ConnectionBase::GetSendQueueBase() const
{
  return *m_SendQueue;
}

void ConnectionBase::StartRead()
{
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  DispatchOnStrand([self] { self->StartReadInternal(); });
}

void ConnectionBase::Stop()
{
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  DispatchOnStrand([self] { self->StopInternal(); });
}

void ConnectionBase::SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallback& callback)
{
  SendData(buffer, SendCallbacks{callback});
}

void ConnectionBase::SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallbacks& callbacks)
{
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  DispatchOnStrand([self, buffer, callbacks] { self->SendDataAsio(buffer, callbacks); });
}

void ConnectionBase::SendData(const std::vector<boost::shared_ptr<ICmdBuffer>>& buffers, const SendCallback& callback)
{
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  SendCallbacks callbacks{callback};
  DispatchOnStrand([self, buffers, callbacks] { self->SendDataAsio(buffers, callbacks); });
}

void ConnectionBase::Close(bool graceful)
{
  if (m_Closing)
    return;
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  DispatchOnStrand([self, graceful] { self->CloseInternal(graceful); });
}

bool ConnectionBase::IsClosing() const
{
  return m_Closing;
}

uint64_t ConnectionBase::GetID() const
{
  return m_ID;
}

boost::asio::ip::address ConnectionBase::GetRemoteAddress() const
{
  std::lock_guard<std::mutex> lock(m_AddressMutex);
  return m_RemoteAddress;
}

std::string ConnectionBase::GetRemoteHost() const
{
  std::lock_guard<std::mutex> lock(m_AddressMutex);
  return m_RemoteHost;
}

uint16_t ConnectionBase::GetPort() const
{
  return GetPortOfPortIndex(m_PortIndex);
}

IConnectionStatistics& ConnectionBase::GetStatistics()
{
  return m_Statistics;
}

void ConnectionBase::GetConnectionInfo(ConnectionInfo& info)
{
  m_Statistics.UpdateRates();
  info.ConnectionID = GetID();
  info.ConnectionType = static_cast<uint8_t>(GetType());
  info.RemoteSessionID = 0;
  if (const boost::shared_ptr<ICarrier> carrier = GetParentCarrier())
  {
    if (const boost::shared_ptr<IRemoteSession> session = carrier->GetRemoteSession())
      info.RemoteSessionID = session->GetRemoteSessionNumber();
  }
  info.SendQueueCount = static_cast<uint32_t>(m_SendQueue->GetCount());
  info.SendQueueBytes = static_cast<uint32_t>(m_SendQueue->GetBytes());
  info.BytesReceived = m_Statistics.GetBytesReceived();
  info.BytesSent = m_Statistics.GetBytesSent();
  info.ReceiveRate = static_cast<uint32_t>(m_Statistics.GetReceiveRate());
  info.SendRate = static_cast<uint32_t>(m_Statistics.GetSendRate());
  const boost::asio::ip::address address = GetRemoteAddress();
  info.RemoteAddress.fill(0);
  if (address.is_v6())
  {
    info.RemoteAddressFamily = ConnectionInfo::FamilyIPv6;
    const auto bytes = address.to_v6().to_bytes();
    std::copy(bytes.begin(), bytes.end(), info.RemoteAddress.begin());
  }
  else
  {
    info.RemoteAddressFamily = ConnectionInfo::FamilyIPv4;
    const auto bytes = address.to_v4().to_bytes();
    std::copy(bytes.begin(), bytes.end(), info.RemoteAddress.begin());
  }
  info.LocalPort = m_LocalPort;
  info.RemotePort = m_RemotePort;
  info.Port = GetPort();
}

void ConnectionBase::setRemoteSession(const boost::shared_ptr<ICarrier>& carrier)
{
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  DispatchOnStrand([self, carrier] { self->setRemoteSessionInternal(carrier); });
}

boost::shared_ptr<IRemoteSession> ConnectionBase::GetRemoteSession() const
{
  return boost::atomic_load(&m_RemoteSession);
}

boost::shared_ptr<ICarrier> ConnectionBase::GetParentCarrier() const
{
  return boost::atomic_load(&m_ParentCarrier);
}

uint16_t ConnectionBase::GetRemotePort() const
{
  return m_RemotePort;
}

void ConnectionBase::SetRemotePort(uint16_t port)
{
  m_RemotePort = port;
}

uint16_t ConnectionBase::GetLocalPort() const
{
  return m_LocalPort;
}

uint64_t ConnectionBase::GetPortIndex() const
{
  return m_PortIndex;
}

uint32_t ConnectionBase::GetProtocol() const
{
  return m_Protocol;
}

bool ConnectionBase::IsStopping() const
{
  return m_Stopping;
}

void ConnectionBase::CancelOwnTimers()
{
}

void ConnectionBase::ReleaseAfterClose()
{
}

void ConnectionBase::PrepareStop()
{
}

void ConnectionBase::PushSendItem(const SendQueueItem& item)
{
  m_SendQueue->Push(item);
}

void ConnectionBase::RefuseSend(std::size_t amount, bool buffers, const SendCallbacks& callbacks)
{
  const bool closing = m_Closing;
  kxhelper::LogF(70,
                 buffers ? L"IConnection[%1%]::SendDataAsio(): Connection is already %2%. Discarding %3% bufs"
                         : L"IConnection[%1%]::SendDataAsio(): Connection is already %2%. Discarding %3% Bytes",
                 m_ID, closing ? L"closing" : L"stopping", amount);
  SendQueueItem refused;
  refused.Callbacks = callbacks;
  refused.Complete(
      error::make_error_code(closing ? error::connection_already_closing : error::connection_already_stopping));
}

void ConnectionBase::SendDataAsio(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallbacks& callbacks)
{
  if (m_Stopping || m_Closing)
  {
    RefuseSend(buffer ? buffer->Size() : 0, false, callbacks);
    return;
  }
  SendQueueItem item;
  item.Buffer = buffer;
  item.Callbacks = callbacks;
  PushSendItem(item);
  StartWriteIfIdle();
}

void ConnectionBase::SendDataAsio(const std::vector<boost::shared_ptr<ICmdBuffer>>& buffers,
                                  const SendCallbacks& callbacks)
{
  if (m_Stopping || m_Closing)
  {
    RefuseSend(buffers.size(), true, callbacks);
    return;
  }
  if (buffers.empty())
    return;
  for (std::size_t i = 0; i < buffers.size(); ++i)
  {
    SendQueueItem item;
    item.Buffer = buffers[i];
    if (i + 1 == buffers.size())
      item.Callbacks = callbacks;
    PushSendItem(item);
  }
  StartWriteIfIdle();
}

void ConnectionBase::StartWriteIfIdle()
{
  if (m_Writing)
    return;
  m_Writing = true;
  if (m_SendQueue->IsEmpty())
    CompleteEmptyWrite();
  else
    StartWrite();
}

void ConnectionBase::StartNextWrite()
{
  if (m_SendQueue->IsEmpty())
    CompleteEmptyWrite();
  else
    StartWrite();
}

void ConnectionBase::HandleRead(const boost::system::error_code& error, std::size_t bytes,
                                const boost::shared_ptr<ICmdBuffer>& buffer)
{
  m_ReadPending = false;
  if (error)
  {
    HandleReadError(error);
    return;
  }
  m_Statistics.AddBytesReceived(bytes);
  CBD::IncreaseCounter(CBD::TransferRateICounter, bytes);
  buffer->Commit(bytes);
  if (m_Closing)
  {
    kxhelper::LogF(200, L"IConnection[%1%]::HandleRead(): Connection is already closing. Discarding %2% Bytes", m_ID,
                   bytes);
    return;
  }
  HandleReadInternal(buffer);
}

void ConnectionBase::StopInternal()
{
  if (m_Closing)
  {
    kxhelper::LogF(70, L"IConnection[%1%]::StopInternal(): Connection is already closing", m_ID);
    return;
  }
  PrepareStop();
  if (m_SendQueue->IsEmpty())
  {
    m_Stopping = true;
    if (ShutdownHelper())
    {
      m_ShutdownTimer->ExpiresFromNow(boost::posix_time::seconds(ShutdownTimeoutSeconds));
      m_ShutdownTimer->AsyncWait(WrapTimerHandler(&ConnectionBase::HandleShutdownTimer));
    }
    else if (!m_Closing)
    {
      boost::shared_ptr<ConnectionBase> self = shared_from_this();
      PostOnStrand([self] { self->CloseInternal(false); });
    }
    return;
  }
  if (m_Stopping)
    return;
  m_Stopping = true;
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  SendQueueItem marker;
  marker.Callbacks.push_back([self](const boost::system::error_code&) { self->StopInternal(); });
  PushSendItem(marker);
}

void ConnectionBase::HandleShutdownTimer(const boost::system::error_code& error)
{
  if (error)
    return;
  kxhelper::LogF(100,
                 L"IConnection[%1%]::HandleShutdownTimer(): Shutdown of connection took longer than %2% seconds. "
                 L"Closing Connection. (ConnectionType %3%)",
                 m_ID, ShutdownTimeoutSeconds, ConnectionTypeToString(GetType()));
  CloseInternal(false);
}

void ConnectionBase::CloseInternal(bool graceful)
{
  if (m_Closing)
    return;
  boost::shared_ptr<ConnectionBase> self = shared_from_this();
  if (!m_SendQueue->IsEmpty() && graceful)
  {
    SendQueueItem marker;
    marker.Callbacks.push_back([self](const boost::system::error_code&) { self->CloseInternal(false); });
    PushSendItem(marker);
    return;
  }
  m_Closing = true;
  if (!m_SendQueue->IsEmpty())
    ClearSendQueueWithError(error::make_error_code(error::connection_already_closing));
  CloseSocketHelper();
  boost::system::error_code ignored;
  m_TimeoutTimer->CancelNoThrow(ignored);
  m_ShutdownTimer->CancelNoThrow(ignored);
  CancelOwnTimers();
  if (const boost::shared_ptr<ICarrier> carrier = GetParentCarrier())
  {
    carrier->RemoveConnection(self);
    setRemoteSessionInternal(boost::shared_ptr<ICarrier>());
  }
  ConnectionManager::RemoveConnection(self);
  ReleaseAfterClose();
}

void ConnectionBase::setRemoteSessionInternal(const boost::shared_ptr<ICarrier>& carrier)
{
  if (carrier && m_Closing)
  {
    if (kxhelper::GetLogLevel() <= 200)
    {
      const boost::shared_ptr<IRemoteSession> session = carrier->GetRemoteSession();
      kxhelper::LogF(200,
                     L"IConnection[%1%]::setRemoteSessionInternal(): Connection is already closing, RemoteSession %2%",
                     m_ID, session ? session->GetRemoteSessionNumber() : 0);
    }
    carrier->EndCarrier(true, boost::shared_ptr<IConnection>());
    return;
  }
  if (!CheckCarrierType(carrier))
    return;
  boost::atomic_store(&m_ParentCarrier, carrier);
  boost::atomic_store(&m_RemoteSession, carrier ? carrier->GetRemoteSession() : boost::shared_ptr<IRemoteSession>());
}

void ConnectionBase::SetRemoteAddress(const boost::asio::ip::address& address)
{
  {
    std::lock_guard<std::mutex> lock(m_AddressMutex);
    m_RemoteAddress = address;
  }
  if (const boost::shared_ptr<ICarrier> carrier = GetParentCarrier())
    carrier->UpdateRemoteAddress(address);
}

void ConnectionBase::SetRemoteHost(const std::string& host)
{
  std::lock_guard<std::mutex> lock(m_AddressMutex);
  m_RemoteHost = host;
}

void ConnectionBase::SetEndpoints(const boost::system::error_code& localError, uint16_t localPort,
                                  const boost::system::error_code& remoteError,
                                  const boost::asio::ip::address& remoteAddress, uint16_t remotePort)
{
  if (!localError)
    m_LocalPort = localPort;
  else if (kxhelper::GetLogLevel() <= 300)
    kxhelper::LogF(300, L"IConnection[%1%]::SetIPsAndPorts(): local_endpoint() failed: %2%", m_ID,
                   CBD::ErrorText(localError));
  if (remoteError)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogF(300, L"IConnection[%1%]::SetIPsAndPorts(): remote_endpoint() failed: %2%", m_ID,
                     CBD::ErrorText(remoteError));
    return;
  }
  SetRemoteAddress(remoteAddress);
  m_RemotePort = remotePort;
  if (!m_CountedAsIPv6 && remoteAddress.is_v6())
  {
    m_CountedAsIPv6 = true;
    CBD::ChangeGauge(
        CAsioStatistics::GetIPv6ConnectionGauge(static_cast<uint32_t>(std::min<uint64_t>(m_PortIndex, 0xFFFFFFFF))),
        true);
  }
}

void ConnectionBase::CountBytesSent(uint64_t bytes)
{
  m_Statistics.AddBytesSent(bytes);
  CBD::IncreaseCounter(CBD::TransferRateOCounter, bytes);
}

} // namespace kxdadivor
