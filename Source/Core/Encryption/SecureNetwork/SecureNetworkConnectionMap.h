#pragma once

#include "Core/Encryption/Pool/BurstPool.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionMapMetrics.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace kxasyncwrapper
{
class IRecurringTimer;
class IRecurringTimerFactory;
} // namespace kxasyncwrapper

namespace kxencrypt
{

class ISecureNetworkConnectionFactory;
class ISecureNetworkConnectionMapConfig;

// Every point-to-point connection of one secure network: by remote ID and connection ID, with
// admission limits for peers' attempts and an idle check.
class SecureNetworkConnectionMap : public ISecureNetworkConnectionMap,
                                   public boost::enable_shared_from_this<SecureNetworkConnectionMap>
{
public:
  using Clock = std::function<uint64_t()>;

  class ConnectionStateSentinel
  {
  public:
    ConnectionStateSentinel(std::function<void()> release, MetricsScope measurement);
    ~ConnectionStateSentinel();
    void Fire();
    void SetState(uint32_t state);

  private:
    std::function<void()> m_Release;
    MetricsScope m_Measurement;
  };

  class ConnectingCounter : public boost::enable_shared_from_this<ConnectingCounter>
  {
  public:
    explicit ConnectingCounter(boost::shared_ptr<ISecureNetworkConnectionMapConfig> config);
    boost::shared_ptr<ConnectionStateSentinel> Allocate();
    void Release();
    uint64_t GetCount() const { return m_Count; }

  private:
    const boost::shared_ptr<ISecureNetworkConnectionMapConfig> m_Config;
    std::atomic<uint64_t> m_Count{0};
  };

  SecureNetworkConnectionMap(boost::shared_ptr<ISecureNetworkConnectionFactory> factory,
                             boost::shared_ptr<ISecureNetworkConnectionMapConfig> config, Clock clock);
  ~SecureNetworkConnectionMap() override;

  void Start(const boost::shared_ptr<kxasyncwrapper::IRecurringTimerFactory>& timerFactory);

  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;
  boost::shared_ptr<ISecureNetworkConnectionMappable> GetOrCreateConnection(const uint32_t& remoteId,
                                                                            const Context& context) override;
  boost::shared_ptr<ISecureNetworkConnectionMappable> CreateIncomingConnection(const uint32_t& remoteId) override;
  boost::shared_ptr<ISecureNetworkConnectionMappable> FindConnection(const uint32_t& remoteId,
                                                                     const uint32_t& connectionId) override;
  void ResetAllConnections() override;
  void CloseConnections(const uint32_t& remoteId) override;
  std::vector<boost::shared_ptr<ISecureNetworkConnectionMappable>> GetConnections() override;
  void Stop() override;

  void CheckIdleConnections();

private:
  using ConnectionPtr = boost::shared_ptr<ISecureNetworkConnectionMappable>;
  struct UsageEntry
  {
    ConnectionPtr connection;
    uint64_t lastUse;
    boost::shared_ptr<ConnectionStateSentinel> sentinel;
    std::shared_ptr<MetricsScope> lifetime;
  };
  struct ByConnection
  {
  };
  struct ByLastUse
  {
  };
  using UsageList = boost::multi_index_container<
      UsageEntry, boost::multi_index::indexed_by<
                      boost::multi_index::ordered_unique<
                          boost::multi_index::tag<ByConnection>,
                          boost::multi_index::member<UsageEntry, ConnectionPtr, &UsageEntry::connection>>,
                      boost::multi_index::ordered_non_unique<
                          boost::multi_index::tag<ByLastUse>,
                          boost::multi_index::member<UsageEntry, uint64_t, &UsageEntry::lastUse>>>>;

  ConnectionPtr CreateConnection(uint32_t remoteId, bool server, const Context& context);
  void AddConnection(uint32_t remoteId, const ConnectionPtr& connection);
  void AddUsageEntry(const ConnectionPtr& connection, const boost::shared_ptr<ConnectionStateSentinel>& sentinel);
  void ConnectionUsed(const ConnectionPtr& connection);
  void UpdateConnection(const ConnectionPtr& connection);
  void OnConnectionReceive(const ReceiveCallbackData& data);
  boost::shared_ptr<ISecureNetworkConnectionMapMetrics> Metrics() const;

  boost::mutex m_IndexLock;
  boost::mutex m_UsageLock;
  uint32_t m_NextConnectionID;
  std::map<uint32_t, std::unordered_map<uint32_t, ConnectionPtr>> m_RemoteIdIndex;
  std::map<ConnectionPtr, std::set<uint32_t>> m_ConnectionIndex;
  UsageList m_Usage;
  bool m_Stopped = false;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_IdleTimer;
  const boost::shared_ptr<ISecureNetworkConnectionFactory> m_Factory;
  const Clock m_Clock;
  boost::signals2::signal<void(const ReceiveCallbackData&)> m_ReceiveSignal;
  const boost::shared_ptr<ISecureNetworkConnectionMapConfig> m_Config;
  const boost::shared_ptr<ConnectingCounter> m_ConnectingCounter;
  BurstPool m_BurstPool;
};

} // namespace kxencrypt
