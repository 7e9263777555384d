#include "Core/Network/DadiVor/Tcp/CarrierReconnectLogic.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/Port443Connection.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <mutex>

namespace kxdadivor
{

namespace CarrierReconnectLogicDetail
{

// Counter "Reconnects".
constexpr uint32_t ReconnectsCounter = 8;

std::mutex& FactoryMutex()
{
  static std::mutex mutex;
  return mutex;
}

CarrierReconnectLogic::ConnectionFactory& Factory()
{
  static CarrierReconnectLogic::ConnectionFactory factory;
  return factory;
}

} // namespace CarrierReconnectLogicDetail

using namespace CarrierReconnectLogicDetail;

void CarrierReconnectLogic::SetConnectionFactory(ConnectionFactory factory)
{
  std::lock_guard<std::mutex> lock(FactoryMutex());
  Factory() = std::move(factory);
}

CarrierReconnectLogic::CarrierReconnectLogic(boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_TimerFactory(std::move(timerFactory))
  , m_RetryTimer(m_TimerFactory->CreateTimer())
{
}

CarrierReconnectLogic::~CarrierReconnectLogic() = default;

bool CarrierReconnectLogic::StartReconnectAsClient(const boost::shared_ptr<Carrier>& carrier, const std::string& host,
                                                   uint16_t port, uint64_t portIndex, uint32_t protocol,
                                                   std::function<void()> onConnected,
                                                   const boost::optional<kxhelper::ProxyOptions>& proxyOptions,
                                                   bool immediately)
{
  if (m_Attempts > MaxAttemptIndex)
    return false;
  if (!carrier->SupportsEndSession())
    return false;
  m_Reconnecting = true;
  const uint64_t attempts = m_Attempts;
  const uint64_t delay = std::min<uint64_t>(attempts * attempts, MaxDelaySeconds);
  if (delay == 0 || immediately)
  {
    StartReconnectAsClientInternal(carrier, host, port, portIndex, protocol, onConnected, proxyOptions,
                                   boost::system::error_code());
    return true;
  }
  m_RetryTimer->ExpiresFromNow(boost::posix_time::seconds(static_cast<long>(delay)));
  m_RetryTimer->AsyncWait([this, carrier, host, port, portIndex, protocol, onConnected,
                           proxyOptions](const boost::system::error_code& error) {
    m_WaitingForRetry = false;
    // The carrier owns this logic; the captured pointer keeps both alive until the wait is over.
    StartReconnectAsClientInternal(carrier, host, port, portIndex, protocol, onConnected, proxyOptions, error);
  });
  // Only once the wait is queued: whoever sees the flag may count on the wait to run.
  m_WaitingForRetry = true;
  return true;
}

void CarrierReconnectLogic::StartReconnectAsClientInternal(const boost::shared_ptr<Carrier>& carrier,
                                                           const std::string& host, uint16_t port, uint64_t portIndex,
                                                           uint32_t protocol, const std::function<void()>& onConnected,
                                                           const boost::optional<kxhelper::ProxyOptions>& proxyOptions,
                                                           const boost::system::error_code& error)
{
  if (error)
    return;
  ++m_Attempts;
  const boost::shared_ptr<IRemoteSession> session = carrier->GetRemoteSession();
  const uint64_t number = session ? session->GetRemoteSessionNumber() : 0;
  if (carrier->GetType() != ICarrier::Type_Tcp)
  {
    kxhelper::LogF(400, L"CarrierReconnectLogic[%1%]::StartReconnectAsClientInternal: Not Supported ConnectionType",
                   number);
    return;
  }

  // The connection's timers follow the carrier's clock.
  const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> factory = m_TimerFactory;
  const std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> connectionTimers(
      factory.get(), [factory](kxasyncwrapper::IDeadlineTimerFactory*) {});
  ConnectionFactory make;
  {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    make = Factory();
  }
  boost::shared_ptr<CTcpConnectionBase> connection;
  if (protocol == static_cast<uint32_t>(ConnectionProtocol::RouterMasterSsl))
    throw kxstd::CException("SSL not implemented");
  if (make)
    connection = make(portIndex, protocol, connectionTimers);
  // A lost tunnel is replaced by a tunnel: the router is reached through the proxy again.
  if (!connection && protocol == static_cast<uint32_t>(ConnectionProtocol::Port443))
    connection = boost::make_shared<Port443Connection>(connectionTimers);
  if (!connection)
    connection = boost::make_shared<CTcpConnection>(portIndex, protocol, connectionTimers);

  kxhelper::LogF(70, L"CarrierReconnectLogic[%1%]::StartReconnectAsClientInternal: %2%:%3%, connection %4%", number,
                 std::wstring(host.begin(), host.end()), port, connection->GetID());
  connection->setRemoteSession(carrier);
  carrier->AddConnection(connection, session ? session->GetReceiveBufferSize() : CTcpConnectionBase::DefaultReadSize);
  ConnectionManager::AddConnection(connection);
  connection->Connect(
      host, port, proxyOptions,
      [number, onConnected](ConnectResult result) {
        if (result != ConnectResult::Connected)
          return;
        kxhelper::LogF(100, L"CarrierReconnectLogic[%1%]::StartReconnectAsClientInternal: TCP connect successful",
                       number);
        onConnected();
      },
      ConnectLimitSeconds);
}

void CarrierReconnectLogic::ReconnectSucceeded()
{
  m_Reconnecting = false;
  ++m_TotalReconnects;
  m_Attempts = 0;
}

void CarrierReconnectLogic::FinishReconnectAsServer(uint32_t ackNumber,
                                                    const boost::shared_ptr<IRemoteSession>& session)
{
  const uint64_t total = ++m_TotalReconnects;
  m_Reconnecting = false;
  kxhelper::LogF(100, L"CarrierReconnectLogic[%1%]::FinishReconnectAsServer: AckNumber: %2%, TotalReconnectCount %3%",
                 session ? session->GetRemoteSessionNumber() : 0, ackNumber, total);
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->Increase(ReconnectsCounter, 1);
}

void CarrierReconnectLogic::CancelRetryTimer()
{
  boost::system::error_code ignored;
  m_RetryTimer->CancelNoThrow(ignored);
}

} // namespace kxdadivor
