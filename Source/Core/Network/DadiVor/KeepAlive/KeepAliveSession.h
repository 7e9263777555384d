#pragma once

// The send queue of the keep-alive connection, which outlives every connection: commands wait
// in it while no connection is up, go to the attached remote session in batches once the
// connection is ready, and leave it only when the connection has both written and acknowledged
// them. A new connection gets the whole queue again from the front; commands without the keep
// flag are dropped then. The outgoing keep-alive session derives from it and adds the connect
// and reconnect logic.
//
// All state is touched only on the session's strand.

#include "Core/Helper/CCommand/CCommand.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
class IStrand;
}

namespace kxdadivor
{

class IRemoteSession;

class KeepAliveSession : public boost::enable_shared_from_this<KeepAliveSession>, private boost::noncopyable
{
public:
  using SentCallback = std::function<void(const boost::system::error_code&)>;

  struct SendQueueEntry
  {
    kxhelper::CCommand command;
    SentCallback sentCallback;
    bool keep = false;
  };

  // What the queue takes while no connection is ready; a Send beyond either limit is refused
  // whole, its callback getting error 4 of the library category.
  static constexpr uint64_t DefaultOfflineQueueBytes = 64ull * 1024 * 1024;
  static constexpr uint64_t DefaultOfflineQueueEntries = 65536;

  KeepAliveSession();
  virtual ~KeepAliveSession();

  // Callable from any thread; the work is always posted to the strand. An empty list is
  // ignored (its callback is never called). The callback fires once, when the last command of
  // the call has been written, or with an error when it is dropped or refused.
  void Send(const kxhelper::CCommand& command, bool keep, const SentCallback& callback);
  void Send(kxhelper::CCommand&& command, bool keep, const SentCallback& callback);
  void Send(const std::vector<kxhelper::CCommand>& commands, bool keep, const SentCallback& callback);
  void Send(std::vector<kxhelper::CCommand>&& commands, bool keep, const SentCallback& callback);

  // Dispatched on the strand.
  void StartKeepAlive();
  void StopKeepAlive();

  virtual void KeepAliveChannelInitialized(const boost::shared_ptr<IRemoteSession>& session);
  virtual void HandleNewRemoteSession(const boost::shared_ptr<IRemoteSession>& session);
  virtual void HandleEndRemoteSession();
  virtual void SendCompleteQueue();
  virtual void TriggerSend();
  virtual bool IsReadyToSend() = 0;
  virtual void HandleStartKeepAlive();
  virtual void HandleStopKeepAlive();

  kxasyncwrapper::IStrand& GetStrand() const { return *m_Strand; }
  void SetOfflineQueueLimits(uint64_t bytes, uint64_t entries);

  // Strand only (tests and reports).
  size_t GetQueueSize() const { return m_SendQueue.size(); }
  uint64_t GetQueuedBytes() const { return m_QueuedBytes; }
  uint64_t GetUnwrittenBytes() const { return m_UnwrittenBytes; }
  uint64_t GetSendIndex() const { return m_SendIndex; }
  uint64_t GetAckIndex() const { return m_AckIndex; }
  uint64_t GetHandedOverCount() const { return m_HandedOverCount; }
  uint64_t GetExpectedRemoteSessionNumber() const { return m_ExpectedRemoteSessionNumber; }
  boost::shared_ptr<IRemoteSession> GetRemoteSession() const { return m_RemoteSession.lock(); }

protected:
  void StopKeepAliveInternal();
  void EnqueueCommand(kxhelper::CCommand&& command, bool keep);
  void StartSend();
  // kind: false for a written confirmation, true for an acknowledgement.
  void HandleWriteAck(const boost::system::error_code& error, bool kind, uint64_t count, uint64_t remoteSessionNumber);
  void PurgeSendQueue();

private:
  void PostSend(std::shared_ptr<std::vector<kxhelper::CCommand>> commands, bool keep, const SentCallback& callback);
  void SendOnStrand(std::vector<kxhelper::CCommand>& commands, bool keep, const SentCallback& callback);
  void HandOver(IRemoteSession& session, std::vector<kxhelper::CCommand>&& batch, uint64_t remoteSessionNumber);

  boost::weak_ptr<IRemoteSession> m_RemoteSession;
  uint64_t m_ExpectedRemoteSessionNumber = 0;
  std::deque<SendQueueEntry> m_SendQueue;
  uint64_t m_QueuedBytes = 0;
  uint64_t m_UnwrittenBytes = 0;
  uint64_t m_SendIndex = 0;
  uint64_t m_AckIndex = 0;
  uint64_t m_HandedOverCount = 0;
  std::unique_ptr<kxasyncwrapper::IStrand> m_Strand;
  std::atomic<uint64_t> m_OfflineQueueBytes{DefaultOfflineQueueBytes};
  std::atomic<uint64_t> m_OfflineQueueEntries{DefaultOfflineQueueEntries};
};

} // namespace kxdadivor
