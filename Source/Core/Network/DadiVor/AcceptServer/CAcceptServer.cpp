#include "Core/Network/DadiVor/AcceptServer/CAcceptServer.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

namespace kxdadivor
{

namespace AcceptServerDetail
{

// Counter "IncomingConnects".
constexpr uint32_t IncomingConnectsCounter = 5;
// Connection kind of an HTTP remote session.
constexpr uint32_t HttpConnectionKind = 2;
// The value the accept path keeps accepting after (ERROR_SEM_TIMEOUT where it comes from).
constexpr int SemaphoreTimeout = 121;

struct HistoryRecord
{
  boost::asio::ip::address address;
  uint64_t expiry;
  uint64_t count;
};

struct ByAddress
{
};
struct ByExpiry
{
};

std::wstring Widen(const std::string& text)
{
  return std::wstring(text.begin(), text.end());
}

struct ServerList
{
  std::mutex mutex;
  std::vector<boost::shared_ptr<CAcceptServer>> servers;
};

ServerList& Servers()
{
  static ServerList* list = new ServerList;
  return *list;
}

} // namespace AcceptServerDetail

using namespace AcceptServerDetail;

struct CAcceptServer::ConnectHistory
{
  using Container = boost::multi_index_container<
      HistoryRecord,
      boost::multi_index::indexed_by<
          boost::multi_index::ordered_unique<
              boost::multi_index::tag<ByAddress>,
              boost::multi_index::member<HistoryRecord, boost::asio::ip::address, &HistoryRecord::address>>,
          boost::multi_index::ordered_non_unique<
              boost::multi_index::tag<ByExpiry>,
              boost::multi_index::member<HistoryRecord, uint64_t, &HistoryRecord::expiry>>>>;
  Container records;
};

boost::shared_ptr<CAcceptServer> CAcceptServer::CreateAcceptServer(const boost::asio::ip::address& address,
                                                                   uint16_t port,
                                                                   const IRemoteSession::InternalStateFactory& factory)
{
  switch (port)
  {
  case 80:
    return CreateAcceptServer(address, port, PortIndex_80, static_cast<uint32_t>(ConnectionProtocol::Http),
                              L"MaxConnectionsHttp", factory);
  case 443:
    return CreateAcceptServer(address, port, PortIndex_443, static_cast<uint32_t>(ConnectionProtocol::Port443),
                              L"MaxConnections443", factory);
  case 843:
    return CreateAcceptServer(address, port, PortIndex_843, static_cast<uint32_t>(ConnectionProtocol::FlashPolicy),
                              L"MaxConnectionsFlash", factory);
  case 5936:
    throw kxstd::CException("SSL deactivated");
  case 5937:
    return CreateAcceptServer(address, port, PortIndex_5937, static_cast<uint32_t>(ConnectionProtocol::RouterMaster),
                              L"MaxConnectionsRouterMaster", factory);
  case 5938:
    return CreateAcceptServer(address, port, PortIndex_5938, static_cast<uint32_t>(ConnectionProtocol::Tcp),
                              L"MaxConnectionsTcp", factory);
  case 8080:
    return CreateAcceptServer(address, port, PortIndex_8080, static_cast<uint32_t>(ConnectionProtocol::HttpMetrics),
                              L"MaxConnectionsHttp", factory);
  default:
    return CreateAcceptServer(address, port, 9, static_cast<uint32_t>(ConnectionProtocol::Unknown), std::wstring(),
                              factory);
  }
}

boost::shared_ptr<CAcceptServer> CAcceptServer::CreateAcceptServer(const boost::asio::ip::address& address,
                                                                   uint16_t port, uint64_t portIndex, uint32_t protocol,
                                                                   const std::wstring& limitKey,
                                                                   const IRemoteSession::InternalStateFactory& factory,
                                                                   const Clocks& clocks)
{
  try
  {
    boost::shared_ptr<CAcceptServer> server(new CAcceptServer(address, port, protocol, factory, clocks));
    if (!limitKey.empty())
    {
      server->Subscribe(limitKey, &CAcceptServer::OnMaxConnectionsChanged);
      server->OnMaxConnectionsChanged(limitKey);
    }
    server->Subscribe(L"DisableNagle", &CAcceptServer::OnDisableNagleChanged);
    server->OnDisableNagleChanged(L"DisableNagle");
    server->Subscribe(L"DoSPreventionTimeInterval", &CAcceptServer::OnDoSPreventionTimeIntervalChanged);
    server->OnDoSPreventionTimeIntervalChanged(L"DoSPreventionTimeInterval");
    const std::wstring connectLimitKey = port == 80 ? L"DoSPreventionConnectLimitHttp" : L"DoSPreventionConnectLimit";
    server->Subscribe(connectLimitKey, &CAcceptServer::OnDoSPreventionConnectLimitChanged);
    server->OnDoSPreventionConnectLimitChanged(connectLimitKey);
    server->m_OpenConnectionCount = [portIndex]() {
      return ConnectionManager::GetConnectionCountOfPortIndex(portIndex);
    };

    server->Start();

    kxasyncwrapper::RecurringTimerFactory timers(server->m_TimerFactory);
    CAcceptServer* raw = server.get();
    // The running timer holds the server until Stop ends it with one last purge.
    server->m_PurgeTimer = timers.CreateTimer([server]() { server->m_Strand->Post([server]() { server->Purge(); }); },
                                              boost::posix_time::seconds(PurgeIntervalSeconds), true);
    server->m_PurgeTimer->SetStopHandler([raw]() { raw->Purge(); });

    ServerList& list = Servers();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.servers.push_back(server);
    return server;
  }
  catch (const boost::system::system_error& error)
  {
    kxhelper::LogF(400,
                   L"CAcceptServer::CreateAcceptServer(): %1%:%2%, Caught boost::system::system_error exception: %3%",
                   address, port, Widen(error.what()));
    throw kxstd::CException(std::string("Accept server could not be started: ") + error.what());
  }
}

void CAcceptServer::Remove(const boost::shared_ptr<CAcceptServer>& server)
{
  if (!server)
    return;
  server->Stop();
  ServerList& list = Servers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.servers.erase(std::remove(list.servers.begin(), list.servers.end(), server), list.servers.end());
}

void CAcceptServer::StopAll()
{
  ServerList& list = Servers();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (const boost::shared_ptr<CAcceptServer>& server : list.servers)
    server->Stop();
}

void CAcceptServer::ClearAll()
{
  std::vector<boost::shared_ptr<CAcceptServer>> released;
  ServerList& list = Servers();
  std::lock_guard<std::mutex> lock(list.mutex);
  released.swap(list.servers);
}

CAcceptServer::CAcceptServer(const boost::asio::ip::address& address, uint16_t port, uint32_t protocol,
                             const IRemoteSession::InternalStateFactory& factory, const Clocks& clocks)
  : m_Port(port)
  , m_Address(address)
  , m_Protocol(protocol)
  , m_Acceptor(kxasyncwrapper::GetDefaultIOService())
  , m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
  , m_TimerFactory(clocks.timerFactory ? clocks.timerFactory
                                       : boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(
                                             kxasyncwrapper::GetDefaultIOService()))
  , m_TickClock(clocks.tickClock ? clocks.tickClock : TickClock([]() { return kxhelper::GetTickCountMs(); }))
  , m_ReopenTimer(m_TimerFactory->CreateTimer())
  , m_History(std::make_unique<ConnectHistory>())
  , m_Factory(factory)
{
}

CAcceptServer::~CAcceptServer() = default;

uint64_t CAcceptServer::Now() const
{
  return m_TickClock();
}

void CAcceptServer::Subscribe(const std::wstring& key, void (CAcceptServer::*handler)(const std::wstring&))
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  if (!settings)
    return;
  const boost::weak_ptr<CAcceptServer> weak = shared_from_this();
  m_Subscriptions.emplace_back(settings->SubscribeValueChanged(
      key,
      [weak, handler](const std::wstring& changed, const kxhelper::SettingVariant&) {
        if (const boost::shared_ptr<CAcceptServer> server = weak.lock())
          ((*server).*handler)(changed);
      },
      false));
}

namespace
{
uint32_t ReadUnsigned(const std::wstring& key)
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? static_cast<uint32_t>(settings->GetInt(key)) : 0;
}
} // namespace

void CAcceptServer::OnMaxConnectionsChanged(const std::wstring& key)
{
  m_MaxConnections = ReadUnsigned(key);
}

void CAcceptServer::OnDoSPreventionConnectLimitChanged(const std::wstring& key)
{
  m_DoSConnectLimit = ReadUnsigned(key);
}

void CAcceptServer::OnDoSPreventionTimeIntervalChanged(const std::wstring&)
{
  m_DoSInterval = ReadUnsigned(L"DoSPreventionTimeInterval");
}

void CAcceptServer::OnDisableNagleChanged(const std::wstring&)
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  m_DisableNagle = settings && settings->GetBool(L"DisableNagle");
}

void CAcceptServer::Start()
{
  using boost::asio::ip::tcp;
  std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
  m_Acceptor.open(m_Address.is_v6() ? tcp::v6() : tcp::v4());
  if (m_Address.is_v6())
  {
    boost::system::error_code error;
    m_Acceptor.set_option(boost::asio::ip::v6_only(true), error);
    if (error)
      kxhelper::LogF(300, L"CAcceptServer::Start: set_option(v6_only) failed with error %1%", error.value());
  }
  m_Acceptor.set_option(tcp::acceptor::reuse_address(true));
  m_Acceptor.bind(tcp::endpoint(m_Address, m_Port));
  m_Acceptor.listen(ListenBacklog);
  if (m_Port == 0)
    m_Port = m_Acceptor.local_endpoint().port();
  m_PendingConnection = CTcpConnectionBase::CreateConnectionIncoming(m_Protocol, m_Factory);
  if (!m_PendingConnection)
  {
    // No connection class serves the protocol: nothing could take an accepted socket.
    boost::system::error_code ignored;
    m_Acceptor.close(ignored);
    throw boost::system::system_error(boost::asio::error::make_error_code(boost::asio::error::operation_not_supported));
  }
  ArmAccept();
}

void CAcceptServer::Stop()
{
  if (m_PurgeTimer)
    m_PurgeTimer->StopAndRunHandler();
  std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
  if (m_ReopenTimerArmed)
  {
    m_ReopenTimer->Cancel();
    m_ReopenTimerArmed = false;
  }
  boost::system::error_code ignored;
  m_Acceptor.close(ignored);
}

void CAcceptServer::ArmAccept()
{
  std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
  if (!m_Acceptor.is_open())
  {
    // Stopped while the last accept was being handled: no accept would ever cancel the waiting
    // connection, and it would stay registered (and counted) for good.
    if (m_PendingConnection)
      m_PendingConnection->Close(false);
    m_PendingConnection.reset();
    return;
  }
  const boost::shared_ptr<CAcceptServer> self = shared_from_this();
  m_Acceptor.async_accept(m_PendingConnection->GetSocket(), m_PeerEndpoint,
                          [self](const boost::system::error_code& error) {
                            self->m_Strand->Dispatch([self, error]() { self->HandleAccept(error); });
                          });
}

void CAcceptServer::HandleAccept(const boost::system::error_code& error)
{
  if (error == boost::asio::error::operation_aborted)
  {
    kxhelper::LogF(100, L"CAcceptServer[%1%:%2%]::HandleAccept(): Accept canceled", m_Address, m_Port);
    // The connection that waited for a socket would otherwise stay registered for good.
    if (m_PendingConnection)
      m_PendingConnection->Close(false);
    return;
  }
  if (error.value() == SemaphoreTimeout)
  {
    kxhelper::LogF(200, L"CAcceptServer[%1%:%2%]::HandleAccept(): ERROR_SEM_TIMEOUT occured. Continue accept",
                   m_Address, m_Port);
    ArmAccept();
    return;
  }
  if (error)
  {
    kxhelper::LogF(400, L"CAcceptServer[%1%:%2%]::HandleAccept(): Accept failed with Error: %3%", m_Address, m_Port,
                   error);
    // No accept is armed any more: the waiting connection would never get a socket.
    if (m_PendingConnection)
      m_PendingConnection->Close(false);
    m_PendingConnection.reset();
    return;
  }

  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(IncomingConnectsCounter, 1);
  if (!CheckOverloadAcceptConnection())
    return;
  if (m_DisableNagle)
  {
    boost::system::error_code nagleError;
    m_PendingConnection->GetSocket().set_option(boost::asio::ip::tcp::no_delay(true), nagleError);
    if (nagleError)
      kxhelper::LogF(400, L"CAcceptServer::HandleAccept(): set_option error: %1%", nagleError);
  }
  m_PendingConnection->HandleAccept();
  m_PendingConnection = CTcpConnectionBase::CreateConnectionIncoming(m_Protocol, m_Factory);
  ArmAccept();
}

bool CAcceptServer::CheckOverloadAcceptConnection()
{
  const boost::asio::ip::address address = m_PeerEndpoint.address();
  uint64_t connects = 1;
  {
    std::lock_guard<std::mutex> lock(m_HistoryMutex);
    auto& byAddress = m_History->records.get<ByAddress>();
    auto record = byAddress.find(address);
    if (record == byAddress.end())
      record = byAddress.insert(HistoryRecord{address, Now() + uint64_t(m_DoSInterval) * 1000, 0}).first;
    if (byAddress.modify(record, [](HistoryRecord& entry) { ++entry.count; }))
    {
      connects = record->count;
    }
    else
    {
      byAddress.erase(record);
      kxhelper::LogF(300, L"CAcceptServer::CheckOverloadAcceptConnection(): modify() failed");
    }
  }

  bool refuse = false;
  // A limit of 0 means no rate limit.
  const uint64_t connectLimit = m_DoSConnectLimit;
  if (connectLimit != 0 && connects >= connectLimit)
  {
    if (connects % connectLimit == 0)
      kxhelper::LogF(
          400,
          L"CAcceptServer::CheckOverloadAcceptConnection(): Reject connection to %1% because the ip made %2% "
          L"connects in last %3% seconds (port=%4%).",
          address, connects, m_DoSInterval.load(), m_Port);
    refuse = true;
  }
  else
  {
    const uint64_t maxConnections = m_MaxConnections;
    if (maxConnections == 0 || m_OpenConnectionCount() < maxConnections)
      return true;
    kxhelper::LogF(400, L"CAcceptServer::HandleAccept(): Too many open connections, %1%", ProtocolToString(m_Protocol));
    if (m_Protocol == static_cast<uint32_t>(ConnectionProtocol::Http))
    {
      if (RemoteSessionManager::HasRemoteSessionFromAddress(address, HttpConnectionKind))
      {
        kxhelper::LogF(100,
                       L"CAcceptServer::HandleAccept(): Accepted new Http-Connection during overload from %1% because "
                       L"session is already running.",
                       address);
        return true;
      }
      refuse = true;
    }
  }

  m_PendingConnection->Close(false);
  if (refuse)
  {
    m_PendingConnection = CTcpConnectionBase::CreateConnectionIncoming(m_Protocol, m_Factory);
    ArmAccept();
    return false;
  }
  // Too many open connections on this port: stop listening for a second.
  kxhelper::LogF(400, L"Closing accept-socket for port %1% ", m_Port);
  boost::system::error_code closeError;
  {
    std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
    m_Acceptor.close(closeError);
  }
  kxhelper::LogF(400, L"Accept-socket closed for %1% port (Error: %2%)", m_Port, closeError.value());
  m_PendingConnection.reset();
  ArmReopenTimer();
  return false;
}

void CAcceptServer::ArmReopenTimer()
{
  std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
  m_ReopenTimerArmed = true;
  m_ReopenTimer->ExpiresFromNow(boost::posix_time::seconds(ReopenDelaySeconds));
  const boost::shared_ptr<CAcceptServer> self = shared_from_this();
  m_ReopenTimer->AsyncWait([self](const boost::system::error_code& error) {
    self->m_Strand->Post([self, error]() { self->HandleReopenTimer(error); });
  });
}

void CAcceptServer::HandleReopenTimer(const boost::system::error_code& error)
{
  // Held through the reopen: a Stop in between would find nothing to close and the port would
  // listen again after it.
  std::lock_guard<std::recursive_mutex> lock(m_AcceptorMutex);
  if (error || !m_ReopenTimerArmed)
    return;
  m_ReopenTimerArmed = false;
  try
  {
    Start();
  }
  catch (const std::exception& failure)
  {
    // Nobody is there to catch it: log it and try again a second later.
    kxhelper::LogF(300, L"CAcceptServer[%1%:%2%]::HandleReopenTimer(): Start failed: %3%", m_Address, m_Port,
                   Widen(failure.what()));
    boost::system::error_code ignored;
    m_Acceptor.close(ignored);
    ArmReopenTimer();
  }
}

void CAcceptServer::Purge()
{
  const uint64_t now = Now();
  std::lock_guard<std::mutex> lock(m_HistoryMutex);
  auto& byExpiry = m_History->records.get<ByExpiry>();
  byExpiry.erase(byExpiry.begin(), byExpiry.upper_bound(now));
}

} // namespace kxdadivor
