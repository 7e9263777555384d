#pragma once

// The connections of one carrier, oldest first, with the byte totals of the connections it has
// lost and the carrier's wait timer for a replacement connection. Connections are never called
// under the lock except for lock-free statistics and the read size.

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class IConnection;

class ConnectionContainer : private boost::noncopyable
{
public:
  struct TransferTotals
  {
    uint64_t BytesReceived = 0;
    uint64_t BytesSent = 0;
    uint64_t ReceiveRate = 0;
    uint64_t SendRate = 0;
  };

  // The identifier is the carrier's remote-session number (printed in log lines). Empty timer
  // factory: deadline timers on the process-wide I/O service.
  explicit ConnectionContainer(uint64_t containerID,
                               std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  virtual ~ConnectionContainer();

  // Cancels a pending wait, gives the connection the read size, appends it.
  void AddConnection(const boost::shared_ptr<IConnection>& connection, uint64_t readSize);
  // Keeps the connection's byte totals; true when no connection is left.
  bool RemoveConnection(const boost::shared_ptr<IConnection>& connection);
  // Cancels a pending wait and releases every connection without stopping it.
  void RemoveAll();
  // Stops every connection, then cancels a pending wait.
  void StopAll();
  std::vector<boost::shared_ptr<IConnection>> GetConnections() const;
  boost::shared_ptr<IConnection> GetFirstConnection() const;
  uint64_t GetConnectionCount() const;
  bool HasConnections() const;
  void SetReadSizeOfAll(uint64_t readSize);
  // Byte totals of present and removed connections; rates of the present ones.
  TransferTotals GetTransferTotals() const;
  // The handler gets operation_aborted when the wait is cancelled or replaced.
  void StartTimer(const boost::posix_time::time_duration& duration,
                  std::function<void(const boost::system::error_code&)> handler);
  uint64_t GetContainerID() const { return m_ContainerID; }

private:
  void CancelTimer();

  mutable std::mutex m_Mutex;
  std::list<boost::shared_ptr<IConnection>> m_Connections;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_WaitTimer;
  // The timer is used from the carrier's strand and from connection strands (a close removes,
  // an attach adds), so its calls are serialised here.
  std::mutex m_TimerMutex;
  std::atomic<uint64_t> m_RemovedBytesReceived{0};
  std::atomic<uint64_t> m_RemovedBytesSent{0};
  const uint64_t m_ContainerID;
};

} // namespace kxdadivor
