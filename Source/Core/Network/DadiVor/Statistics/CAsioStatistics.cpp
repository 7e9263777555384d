#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <boost/signals2/signal.hpp>

#include <mutex>

namespace kxdadivor
{

namespace CAsioStatisticsDetail
{

const wchar_t* const CounterNames[CAsioStatistics::CounterCount] = {
    L"TransferRateI [B]",
    L"TransferRateO [B]",
    L"TransferRateIccmd [B]",
    L"TransferRateOccmd [B]",
    L"BCmds forwarded",
    L"IncomingConnects",
    L"Connection gracefully closed",
    L"Connection not gracefully closed",
    L"Reconnects",
    L"Received RouteCmdToClient",
    L"Relay RouteCmdToClient failed",
    L"Sent RouterCommand",
    L"Sent RouterCommand failed",
    L"Received RouterCommand",
    L"Relay RouterCommand",
    L"Relay RouterCommand failed",
    L"Process RouterCommand",
    L"Recv RCmd CompleteRoutingMap",
    L"Recv RCmd ChangeRoutingMap",
    L"Recv RCmd Ack",
    L"Recv RCmd NoRoute",
    L"Send RCmd Ack",
    L"Send RCmd CompleteRoutingMap",
    L"Send RCmd ChangeRoutingMap",
    L"DuplicateKeepAlive",
    L"RM AddClient",
    L"RM RemoveClient",
    L"RM AddClientRoute",
    L"RM RemoveClientRoute",
    L"RM UpdateClientRoute",
    L"RM ClientBecameDuplicate",
    L"RM ClientBecameUnique",
    L"RM ReadClient",
    L"RM Zombie RemoteSession Timer",
    L"Received Cmd by Offline-Client",
    L"Recv SecureNetworkCommand",
    L"Send SecureNetworkPacket",
    L"Send SecureNetworkCommand",
    L"Recv UDP packet",
    L"Sent UDP packet",
    L"Ziduz HTTP Requests",
    L"Ziduz Messages",
};

const wchar_t* const GaugeNames[CAsioStatistics::GaugeCount] = {
    L"Active KeepAlives",
    L"RoutingMap Clients",
    L"RoutingMap Global Client Routes",
    L"RoutingMap Direct Client Routes",
    L"RoutingMap Duplicate Clients",
    L"RoutingMap Zombie Routes",
    L"RoutingMap Zombie Clients",
    L"RoutingMap Concurrent Readers",
    L"Connection Count",
    L"Connection ListSize",
    L"Connection Port 80",
    L"Connection Port 443",
    L"Connection Port 843",
    L"Connection Port 5936",
    L"Connection Port 5937",
    L"Connection Port 5938",
    L"Connection Port 8080",
    L"Connection Port UDP",
    L"Established IPv6 connection Port 80",
    L"Established IPv6 connection Port 443",
    L"Established IPv6 connection Port 843",
    L"Established IPv6 connection Port 5936",
    L"Established IPv6 connection Port 5937",
    L"Established IPv6 connection Port 5938",
    L"Established IPv6 connection port 8080",
    L"RemoteSession Count",
    L"RemoteSession ListSize",
    L"RemoteSession SessionType Unknown",
    L"RemoteSession SessionType MainKeepAliveConnection",
    L"RemoteSession SessionType KeepAlive",
    L"RemoteSession SessionType RoutingSession",
    L"RemoteSession SessionType MasterConnect",
    L"RemoteSession SessionType Ping",
    L"RemoteSession SessionType KeepAliveRequest",
    L"RemoteSession Dir Unknown",
    L"RemoteSession Dir Incoming",
    L"RemoteSession Dir Outgoing",
    L"RemoteSession Type Unknown",
    L"RemoteSession Type Tcp",
    L"RemoteSession Type Http",
    L"RemoteSession Type Udp",
    L"Ziduz Queue",
};

struct GaugeLink
{
  uint32_t gauge;
  uint32_t increment;
  uint32_t decrement;
};

// The routing-map gauges count their changes in the "RM" counters.
const GaugeLink GaugeLinks[] = {
    {1, 25, 26},
    {2, 27, 28},
    {4, 30, 31},
    {7, 32, CStatisticsBase::NoCounter},
};

const uint32_t ConnectionGauges[CAsioStatistics::PortIndexCount] = {10, 11, 12, 15, 14, 13, 17, 16};
const uint32_t IPv6ConnectionGauges[CAsioStatistics::PortIndexCount] = {
    18, 19, 20, 23, 22, 21, CAsioStatistics::NoGauge, 24};

std::mutex& InstanceMutex()
{
  static std::mutex mutex;
  return mutex;
}

boost::shared_ptr<CAsioStatistics>& Instance()
{
  static boost::shared_ptr<CAsioStatistics> instance;
  return instance;
}

} // namespace CAsioStatisticsDetail

struct CAsioStatistics::Signal
{
  boost::signals2::signal<void()> signal;
};

CAsioStatistics::CAsioStatistics()
  : CStatisticsBase(CounterCount, GaugeCount, 0)
  , m_KeepAliveEnded(std::make_unique<Signal>())
{
  namespace Detail = CAsioStatisticsDetail;
  for (uint32_t counter = 0; counter < CounterCount; ++counter)
    SetCounterName(counter, Detail::CounterNames[counter]);
  for (uint32_t gauge = 0; gauge < GaugeCount; ++gauge)
    SetGaugeName(gauge, Detail::GaugeNames[gauge]);
  for (const Detail::GaugeLink& link : Detail::GaugeLinks)
    SetGaugeLinks(link.gauge, link.increment, link.decrement);
}

CAsioStatistics::~CAsioStatistics() = default;

void CAsioStatistics::KeepAliveEnded()
{
  DecreaseGauge(ActiveKeepAlivesGauge);
  m_KeepAliveEnded->signal();
}

boost::signals2::connection CAsioStatistics::ConnectKeepAliveEnded(const std::function<void()>& slot)
{
  return m_KeepAliveEnded->signal.connect(slot);
}

uint32_t CAsioStatistics::GetConnectionGauge(uint32_t portIndex)
{
  return portIndex < PortIndexCount ? CAsioStatisticsDetail::ConnectionGauges[portIndex] : NoGauge;
}

uint32_t CAsioStatistics::GetIPv6ConnectionGauge(uint32_t portIndex)
{
  return portIndex < PortIndexCount ? CAsioStatisticsDetail::IPv6ConnectionGauges[portIndex] : NoGauge;
}

boost::shared_ptr<CAsioStatistics> GetAsioStatistics()
{
  std::lock_guard<std::mutex> lock(CAsioStatisticsDetail::InstanceMutex());
  return CAsioStatisticsDetail::Instance();
}

void SetAsioStatistics(const boost::shared_ptr<CAsioStatistics>& statistics)
{
  boost::shared_ptr<CAsioStatistics> previous;
  {
    std::lock_guard<std::mutex> lock(CAsioStatisticsDetail::InstanceMutex());
    previous = CAsioStatisticsDetail::Instance();
    CAsioStatisticsDetail::Instance() = statistics;
  }
  // The old instance, when this was its last owner, dies outside the lock.
}

} // namespace kxdadivor
