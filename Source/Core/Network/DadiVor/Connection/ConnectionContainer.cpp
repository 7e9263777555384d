#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/Connection/IConnectionStatistics.h"

#include <boost/system/error_code.hpp>

#include <algorithm>

namespace kxdadivor
{

ConnectionContainer::ConnectionContainer(uint64_t containerID,
                                         std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_ContainerID(containerID)
{
  if (timerFactory)
    m_WaitTimer = timerFactory->CreateTimer();
  else
    m_WaitTimer = kxasyncwrapper::AsioDeadlineTimerFactory(kxasyncwrapper::GetDefaultIOService()).CreateTimer();
}

ConnectionContainer::~ConnectionContainer() = default;

void ConnectionContainer::CancelTimer()
{
  std::lock_guard<std::mutex> lock(m_TimerMutex);
  boost::system::error_code ignored;
  m_WaitTimer->CancelNoThrow(ignored);
}

void ConnectionContainer::AddConnection(const boost::shared_ptr<IConnection>& connection, uint64_t readSize)
{
  CancelTimer();
  if (!connection)
    return;
  connection->SetReadSize(readSize);
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Connections.push_back(connection);
}

bool ConnectionContainer::RemoveConnection(const boost::shared_ptr<IConnection>& connection)
{
  boost::shared_ptr<IConnection> removed;
  bool empty = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = std::find(m_Connections.begin(), m_Connections.end(), connection);
    if (found != m_Connections.end())
    {
      removed = *found;
      m_Connections.erase(found);
      const std::pair<uint64_t, uint64_t> totals = removed->GetStatistics().Reset();
      m_RemovedBytesReceived.fetch_add(totals.first);
      m_RemovedBytesSent.fetch_add(totals.second);
    }
    empty = m_Connections.empty();
  }
  if (!removed)
    kxhelper::LogF(400, L"ConnectionContainer[%1%]::RemoveConnection(): Connection %2% not found", m_ContainerID,
                   connection ? connection->GetID() : 0);
  // `removed` is released here, outside the lock.
  return empty;
}

void ConnectionContainer::RemoveAll()
{
  CancelTimer();
  std::list<boost::shared_ptr<IConnection>> released;
  std::lock_guard<std::mutex> lock(m_Mutex);
  released.swap(m_Connections);
}

void ConnectionContainer::StopAll()
{
  for (const boost::shared_ptr<IConnection>& connection : GetConnections())
    connection->Stop();
  CancelTimer();
}

std::vector<boost::shared_ptr<IConnection>> ConnectionContainer::GetConnections() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return std::vector<boost::shared_ptr<IConnection>>(m_Connections.begin(), m_Connections.end());
}

boost::shared_ptr<IConnection> ConnectionContainer::GetFirstConnection() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Connections.empty() ? boost::shared_ptr<IConnection>() : m_Connections.front();
}

uint64_t ConnectionContainer::GetConnectionCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Connections.size();
}

bool ConnectionContainer::HasConnections() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return !m_Connections.empty();
}

void ConnectionContainer::SetReadSizeOfAll(uint64_t readSize)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const boost::shared_ptr<IConnection>& connection : m_Connections)
    connection->SetReadSize(readSize);
}

ConnectionContainer::TransferTotals ConnectionContainer::GetTransferTotals() const
{
  TransferTotals totals;
  totals.BytesReceived = m_RemovedBytesReceived.load();
  totals.BytesSent = m_RemovedBytesSent.load();
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const boost::shared_ptr<IConnection>& connection : m_Connections)
  {
    IConnectionStatistics& statistics = connection->GetStatistics();
    statistics.UpdateRates();
    totals.BytesReceived += statistics.GetBytesReceived();
    totals.BytesSent += statistics.GetBytesSent();
    totals.ReceiveRate += statistics.GetReceiveRate();
    totals.SendRate += statistics.GetSendRate();
  }
  return totals;
}

void ConnectionContainer::StartTimer(const boost::posix_time::time_duration& duration,
                                     std::function<void(const boost::system::error_code&)> handler)
{
  std::lock_guard<std::mutex> lock(m_TimerMutex);
  m_WaitTimer->ExpiresFromNow(duration);
  m_WaitTimer->AsyncWait(std::move(handler));
}

} // namespace kxdadivor
