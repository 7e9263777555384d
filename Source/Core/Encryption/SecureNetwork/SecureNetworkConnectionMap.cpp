#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"

#include "Core/Encryption/Pool/IdRange.h"
#include "Core/Encryption/Random/RandomBytes.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimerFactory.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace kxencrypt
{

SecureNetworkConnectionMap::ConnectionStateSentinel::ConnectionStateSentinel(std::function<void()> release,
                                                                             MetricsScope measurement)
  : m_Release(std::move(release))
  , m_Measurement(std::move(measurement))
{
}

SecureNetworkConnectionMap::ConnectionStateSentinel::~ConnectionStateSentinel()
{
  Fire();
  m_Measurement.reset();
}

void SecureNetworkConnectionMap::ConnectionStateSentinel::Fire()
{
  std::function<void()> release = std::move(m_Release);
  m_Release = nullptr;
  if (release)
    release();
}

void SecureNetworkConnectionMap::ConnectionStateSentinel::SetState(uint32_t state)
{
  if (state != 0 && state != 4)
    return;
  Fire();
  m_Measurement.reset();
}

SecureNetworkConnectionMap::ConnectingCounter::ConnectingCounter(
    boost::shared_ptr<ISecureNetworkConnectionMapConfig> config)
  : m_Config(std::move(config))
{
}

boost::shared_ptr<SecureNetworkConnectionMap::ConnectionStateSentinel>
SecureNetworkConnectionMap::ConnectingCounter::Allocate()
{
  const auto metrics = m_Config->GetMetrics();
  const uint64_t old = m_Count.fetch_add(1);
  const uint64_t maximum = m_Config->GetMaxConnecting();
  if (maximum == 0 || old + 1 <= maximum)
  {
    metrics->OnConnectingStarted();
    metrics->SetConnectingCount(m_Count);
    auto self = shared_from_this();
    return boost::make_shared<ConnectionStateSentinel>([self] { self->Release(); }, metrics->MeasureConnecting());
  }
  m_Count.fetch_sub(1);
  metrics->SetConnectingCount(m_Count);
  return boost::shared_ptr<ConnectionStateSentinel>();
}

void SecureNetworkConnectionMap::ConnectingCounter::Release()
{
  const auto metrics = m_Config->GetMetrics();
  m_Count.fetch_sub(1);
  metrics->OnConnectingFinished();
  metrics->SetConnectingCount(m_Count);
}

SecureNetworkConnectionMap::SecureNetworkConnectionMap(boost::shared_ptr<ISecureNetworkConnectionFactory> factory,
                                                       boost::shared_ptr<ISecureNetworkConnectionMapConfig> config,
                                                       Clock clock)
  : m_Factory(std::move(factory))
  , m_Clock(clock ? std::move(clock) : throw std::logic_error("nn_checked nullable is null"))
  , m_Config(std::move(config))
  , m_ConnectingCounter(boost::make_shared<ConnectingCounter>(m_Config))
  , m_BurstPool([config = m_Config] { return config->GetBurstPoolConfig(); }, m_Clock)
{
  const kxhelper::ByteArrayTuple start = GetRandomBytes(4);
  std::memcpy(&m_NextConnectionID, start.get<1>().get(), 4);
}

SecureNetworkConnectionMap::~SecureNetworkConnectionMap() = default;

boost::shared_ptr<ISecureNetworkConnectionMapMetrics> SecureNetworkConnectionMap::Metrics() const
{
  return m_Config->GetMetrics();
}

void SecureNetworkConnectionMap::Start(const boost::shared_ptr<kxasyncwrapper::IRecurringTimerFactory>& timerFactory)
{
  auto self = shared_from_this();
  m_IdleTimer =
      timerFactory
          ->CreateTimer([self] { self->CheckIdleConnections(); }, m_Config->GetCheckInterval(), true, true, false)
          .as_nullable();
}

boost::signals2::connection SecureNetworkConnectionMap::RegisterReceiveCallback(const Callback& callback)
{
  return m_ReceiveSignal.connect(callback);
}

SecureNetworkConnectionMap::ConnectionPtr SecureNetworkConnectionMap::CreateConnection(uint32_t remoteId, bool server,
                                                                                       const Context& context)
{
  const uint32_t connectionId = m_NextConnectionID++;
  const ConnectionPtr connection =
      server ? m_Factory->CreateServerConnection(remoteId, connectionId, m_Config->GetClientAuthenticationRequired())
             : m_Factory->CreateClientConnection(remoteId, connectionId, context);
  const boost::weak_ptr<SecureNetworkConnectionMap> weak(shared_from_this());
  connection->SetStateChangedCallback([weak](const ConnectionPtr& changed) {
    if (const auto self = weak.lock())
      self->UpdateConnection(changed);
  });
  connection->RegisterReceiveCallback([weak](const ReceiveCallbackData& data) {
    if (const auto self = weak.lock())
      self->OnConnectionReceive(data);
  });
  return connection;
}

void SecureNetworkConnectionMap::AddConnection(uint32_t remoteId, const ConnectionPtr& connection)
{
  auto& byConnectionId = m_RemoteIdIndex[remoteId];
  auto& ids = m_ConnectionIndex[connection];
  byConnectionId.emplace(connection->GetConnectionID(), connection);
  ids.insert(remoteId);
}

void SecureNetworkConnectionMap::AddUsageEntry(const ConnectionPtr& connection,
                                               const boost::shared_ptr<ConnectionStateSentinel>& sentinel)
{
  const auto metrics = Metrics();
  auto lifetime = std::make_shared<MetricsScope>(connection->IsServer() ? metrics->MeasureIncomingConnection()
                                                                        : metrics->MeasureOutgoingConnection());
  m_Usage.insert(UsageEntry{connection, m_Clock(), sentinel, lifetime});
  metrics->SetConnectionCount(m_Usage.size());
}

void SecureNetworkConnectionMap::ConnectionUsed(const ConnectionPtr& connection)
{
  if (!connection)
    return;
  boost::mutex::scoped_lock lock(m_UsageLock);
  auto& byConnection = m_Usage.get<ByConnection>();
  const auto found = byConnection.find(connection);
  const uint64_t now = m_Clock();
  if (found == byConnection.end())
  {
    kxhelper::LogF(300, L"SecureNetworkConnectionMap::ConnectionUsed: Connection passed that was not added to the "
                        L"connectionmap");
    return;
  }
  byConnection.modify(found, [now](UsageEntry& entry) { entry.lastUse = now; });
}

SecureNetworkConnectionMap::ConnectionPtr SecureNetworkConnectionMap::GetOrCreateConnection(const uint32_t& remoteId,
                                                                                            const Context& context)
{
  const MetricsScope scope = Metrics()->MeasureGetOrCreateConnection();
  ConnectionPtr connection;
  bool created = false;
  bool stopped = false;
  {
    boost::mutex::scoped_lock lock(m_IndexLock);
    stopped = m_Stopped;
    const auto entry = m_RemoteIdIndex.find(remoteId);
    if (entry != m_RemoteIdIndex.end())
    {
      for (const auto& candidate : entry->second)
      {
        if (candidate.second->Matches(context))
        {
          connection = candidate.second;
          break;
        }
      }
    }
    if (!connection)
    {
      connection = CreateConnection(remoteId, false, context);
      created = true;
      AddConnection(remoteId, connection);
      Metrics()->OnOutgoingConnectionCreated();
      boost::mutex::scoped_lock usage(m_UsageLock);
      AddUsageEntry(connection, boost::make_shared<ConnectionStateSentinel>(std::function<void()>(), MetricsScope()));
    }
  }
  ConnectionUsed(connection);
  if (stopped)
    connection->Close();
  else if (created)
    connection->Connect(context);
  return connection;
}

SecureNetworkConnectionMap::ConnectionPtr SecureNetworkConnectionMap::CreateIncomingConnection(const uint32_t& remoteId)
{
  const auto metrics = Metrics();
  const MetricsScope scope = metrics->MeasureCreateIncomingConnection();
  boost::mutex::scoped_lock lock(m_IndexLock);
  if (m_Stopped)
    return ConnectionPtr();
  if (!IdRange::ContainsAny(m_Config->GetBurstExemptRanges(), remoteId) && !m_BurstPool.TryTake())
  {
    metrics->OnIncomingConnectionRefused();
    metrics->OnRefusedByBurstPool();
    return ConnectionPtr();
  }
  const auto sentinel = m_ConnectingCounter->Allocate();
  if (!sentinel)
  {
    metrics->OnIncomingConnectionRefused();
    metrics->OnRefusedByConnectingLimit();
    return ConnectionPtr();
  }
  metrics->OnIncomingConnectionAccepted();
  const ConnectionPtr connection = CreateConnection(remoteId, true, Context());
  AddConnection(remoteId, connection);
  {
    boost::mutex::scoped_lock usage(m_UsageLock);
    AddUsageEntry(connection, sentinel);
  }
  ConnectionUsed(connection);
  return connection;
}

SecureNetworkConnectionMap::ConnectionPtr SecureNetworkConnectionMap::FindConnection(const uint32_t& remoteId,
                                                                                     const uint32_t& connectionId)
{
  const MetricsScope scope = Metrics()->MeasureFindConnection();
  ConnectionPtr connection;
  {
    boost::mutex::scoped_lock lock(m_IndexLock);
    const auto entry = m_RemoteIdIndex.find(remoteId);
    if (!m_Stopped && entry != m_RemoteIdIndex.end())
    {
      const auto found = entry->second.find(connectionId);
      if (found != entry->second.end())
        connection = found->second;
    }
  }
  if (connection)
    ConnectionUsed(connection);
  return connection;
}

void SecureNetworkConnectionMap::UpdateConnection(const ConnectionPtr& connection)
{
  const uint32_t state = connection->GetState();
  if (state == 4)
  {
    boost::mutex::scoped_lock lock(m_UsageLock);
    auto& byConnection = m_Usage.get<ByConnection>();
    const auto found = byConnection.find(connection);
    if (found != byConnection.end())
      found->sentinel->SetState(4);
  }
  else if (state == 0)
  {
    boost::mutex::scoped_lock lock(m_UsageLock);
    m_Usage.get<ByConnection>().erase(connection);
    Metrics()->SetConnectionCount(m_Usage.size());
  }
  std::vector<uint32_t> ids;
  if (state != 0)
  {
    ids = connection->GetRemoteIDs();
    std::sort(ids.begin(), ids.end());
  }
  boost::mutex::scoped_lock lock(m_IndexLock);
  if (m_Stopped || m_ConnectionIndex.empty())
    return;
  const auto recorded = m_ConnectionIndex.find(connection);
  if (recorded == m_ConnectionIndex.end())
  {
    kxhelper::LogF(300, L"SecureNetworkConnectionMap: UpdateConnection: Update non existing ID in map");
    return;
  }
  std::vector<uint32_t> added;
  std::vector<uint32_t> removed;
  std::set_difference(ids.begin(), ids.end(), recorded->second.begin(), recorded->second.end(),
                      std::back_inserter(added));
  std::set_difference(recorded->second.begin(), recorded->second.end(), ids.begin(), ids.end(),
                      std::back_inserter(removed));
  for (const uint32_t id : removed)
    recorded->second.erase(id);
  recorded->second.insert(added.begin(), added.end());
  if (recorded->second.empty())
    m_ConnectionIndex.erase(recorded);
  for (const uint32_t id : removed)
  {
    const auto entry = m_RemoteIdIndex.find(id);
    if (entry == m_RemoteIdIndex.end())
      continue;
    const auto found = entry->second.find(connection->GetConnectionID());
    if (found == entry->second.end())
    {
      kxhelper::LogF(300, L"SecureNetworkConnectionMap: UpdateConnection: Erase non existing Connection in map");
      continue;
    }
    entry->second.erase(found);
    if (entry->second.empty())
      m_RemoteIdIndex.erase(entry);
  }
  for (const uint32_t id : added)
    AddConnection(id, connection);
}

void SecureNetworkConnectionMap::OnConnectionReceive(const ReceiveCallbackData& data)
{
  m_ReceiveSignal(data);
}

void SecureNetworkConnectionMap::CheckIdleConnections()
{
  const auto metrics = Metrics();
  const MetricsScope scope = metrics->MeasureIdleCheck();
  metrics->SetBurstPoolAvailable(m_BurstPool.GetAvailable());
  const uint64_t limit = m_Config->GetIdleTimeoutMs();
  if (m_Clock() < limit)
    return;
  std::vector<ConnectionPtr> expired;
  {
    boost::mutex::scoped_lock lock(m_UsageLock);
    const uint64_t now = m_Clock();
    auto& byLastUse = m_Usage.get<ByLastUse>();
    const auto end = byLastUse.upper_bound(now - limit);
    for (auto it = byLastUse.begin(); it != end; ++it)
      expired.push_back(it->connection);
    byLastUse.erase(byLastUse.begin(), end);
    metrics->SetConnectionCount(m_Usage.size());
  }
  metrics->OnConnectionsTimedOut(expired.size());
  for (const auto& connection : expired)
    connection->Close();
}

void SecureNetworkConnectionMap::ResetAllConnections()
{
  const MetricsScope scope = Metrics()->MeasureResetAllConnections();
  {
    boost::mutex::scoped_lock lock(m_IndexLock);
    m_RemoteIdIndex.clear();
    m_ConnectionIndex.clear();
  }
  UsageList old;
  {
    boost::mutex::scoped_lock lock(m_UsageLock);
    old.swap(m_Usage);
  }
  Metrics()->SetConnectionCount(0);
  for (const auto& entry : old)
    entry.connection->Reset();
}

void SecureNetworkConnectionMap::CloseConnections(const uint32_t& remoteId)
{
  const MetricsScope scope = Metrics()->MeasureCloseConnections();
  std::unordered_map<uint32_t, ConnectionPtr> copy;
  {
    boost::mutex::scoped_lock lock(m_IndexLock);
    const auto entry = m_RemoteIdIndex.find(remoteId);
    if (entry != m_RemoteIdIndex.end())
      copy = entry->second;
  }
  for (const auto& connection : copy)
    connection.second->Close();
}

std::vector<SecureNetworkConnectionMap::ConnectionPtr> SecureNetworkConnectionMap::GetConnections()
{
  boost::mutex::scoped_lock lock(m_UsageLock);
  std::vector<ConnectionPtr> connections;
  if (m_Stopped)
    return connections;
  connections.reserve(m_Usage.size());
  for (const auto& entry : m_Usage)
    connections.push_back(entry.connection);
  return connections;
}

void SecureNetworkConnectionMap::Stop()
{
  {
    boost::mutex::scoped_lock index(m_IndexLock);
    boost::mutex::scoped_lock usage(m_UsageLock);
    m_Stopped = true;
  }
  if (m_IdleTimer)
  {
    m_IdleTimer->StopAndRunHandler();
    m_IdleTimer.reset();
  }
  ResetAllConnections();
}

} // namespace kxencrypt
