// The receive path of a carrier takes the peer's bytes as they come off a connection. The input
// is a peer (its feature bits, whether it speaks the end-of-session handshake, the session's
// direction, whether this side already stopped) and then chunks of bytes in arbitrary splits;
// the carrier cuts them into commands, checks command and acknowledgement numbers and runs the
// handshake on CMD_ENDSESSION and CMD_DISCONNECT. Everything runs on a strand the harness drains,
// so each input is deterministic. Checks: the receive position only moves by one per accepted
// command, the carrier ends at most once, and nothing crashes or leaks.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace CarrierReceiveFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A strand whose work runs only when the harness drains it; closed, it drops what comes.
class DrainedStrand : public kxasyncwrapper::IStrand
{
public:
  void Post(std::function<void()>&& handler) override { Push(std::move(handler)); }
  void PostCopy(const std::function<void()>& handler) override { Push(std::function<void()>(handler)); }
  void Dispatch(std::function<void()>&& handler) override
  {
    if (m_Draining)
      handler();
    else
      Push(std::move(handler));
  }
  void DispatchCopy(const std::function<void()>& handler) override { Dispatch(std::function<void()>(handler)); }
  bool RunningInThisThread() const override { return m_Draining; }

  void Drain()
  {
    m_Draining = true;
    for (;;)
    {
      std::function<void()> next;
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Queue.empty())
          break;
        next = std::move(m_Queue.front());
        m_Queue.pop_front();
      }
      next();
    }
    m_Draining = false;
  }
  void Close()
  {
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Closed = true;
    dropped.swap(m_Queue);
  }

private:
  void Push(std::function<void()>&& handler)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Closed)
      m_Queue.push_back(std::move(handler));
  }

  std::mutex m_Mutex;
  std::deque<std::function<void()>> m_Queue;
  bool m_Draining = false;
  bool m_Closed = false;
};

// Timers that never expire and keep no handler.
class IdleTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration&) override { return 0; }
  boost::posix_time::ptime ExpiresAt() const override { return boost::posix_time::ptime(); }
  std::size_t SetExpiresAt(const boost::posix_time::ptime&) override { return 0; }
  void AsyncWait(WaitHandler) override {}
  std::size_t CancelNoThrow(boost::system::error_code& error) override
  {
    error = boost::system::error_code();
    return 0;
  }
  void Cancel() override {}
};

class IdleTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override
  {
    return boost::make_shared<IdleTimer>();
  }
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override { return std::make_unique<IdleTimer>(); }
  boost::posix_time::ptime Now() const override { return boost::posix_time::ptime(); }
};

class Session : public kxdadivor::IRemoteSession
{
public:
  Session(kxdadivor::Direction direction, uint32_t features, bool supportsEndSession)
    : m_Handler(*this)
    , m_Direction(direction)
    , m_Features(features)
    , m_SupportsEndSession(supportsEndSession)
  {
  }

  void SendCmd(const kxhelper::CCommand&, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
  }
  uint64_t GetRemoteSessionNumber() const override { return 1; }
  void DisconnectAndEndSession(int32_t) override {}
  uint32_t GetClientID() const override { return 5; }
  kxdadivor::SessionType GetSessionType() const override { return kxdadivor::SessionType_RoutingSession; }
  kxdadivor::Direction GetDirection() const override { return m_Direction; }
  Identification GetIdentification() const override { return Identification(); }
  std::pair<uint32_t, uint16_t> GetSessionID() const override { return {0, 0}; }
  uint32_t GetReceiveBufferSize() const override { return 65536; }
  void AddFeatureFlags(uint32_t flags) override { m_Features |= flags; }
  bool HasFeatureFlags(uint32_t mask) const override { return (m_Features & mask) == mask; }
  bool SupportsEndSession() const override { return m_SupportsEndSession; }
  uint32_t GetCarrierConnectionType() const override { return 1; }
  boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType) const override { return boost::asio::ip::address(); }
  kxdadivor::IProcessCommandHandler& GetCommandHandler() override { return m_Handler; }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType) override;
  void CarrierEnded(kxhelper::CarrierType, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&, bool) override
  {
    ++ended;
  }
  kxasyncwrapper::IStrand& GetStrand() override { return strand; }
  void setClientID(uint32_t) override {}
  void SetIdentification(const Identification&) override {}
  void SetFeatureFlags(uint32_t flags) override { m_Features = flags; }
  void SetSupportsEndSession(bool value) override { m_SupportsEndSession = value; }
  void SetSessionID(uint32_t, uint16_t) override {}
  std::pair<uint32_t, uint16_t> GetOrCreateSessionID() override { return {0, 0}; }
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType) const override
  {
    return boost::shared_ptr<kxdadivor::ICarrier>();
  }
  void AddCarrier(kxhelper::CarrierType, bool) override {}
  bool AreAllCarriersStopping() const override { return false; }
  void SendPendingCmds() override {}

  DrainedStrand strand;
  boost::weak_ptr<kxdadivor::Carrier> carrier;
  int ended = 0;
  uint64_t forwarded = 0;

private:
  kxdadivor::IProcessCommandHandler m_Handler;
  kxdadivor::Direction m_Direction;
  uint32_t m_Features;
  bool m_SupportsEndSession;
};

// A carrier whose writes complete at once on the strand, with a send cache for acknowledgements.
class FuzzCarrier : public kxdadivor::Carrier
{
public:
  FuzzCarrier(const boost::shared_ptr<Session>& session)
    : Carrier(session, &session->strand, boost::make_shared<IdleTimerFactory>())
  {
    m_ConnectionContainer = boost::make_shared<kxdadivor::ConnectionContainer>(1);
  }

  void SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, Handler) override {}
  uint32_t GetType() const override { return Type_Tcp; }
  kxdadivor::CarrierTransport GetCarrierProtocol() const override { return kxdadivor::CarrierTransport::Tcp; }
  void StartRead() override {}
  bool SupportsReconnect() const override { return false; }
  kxhelper::CarrierType GetCarrierType() const override { return kxhelper::CarrierType::Router; }
  kxdadivor::CarrierQueueStatistics GetQueueStatistics() const override
  {
    kxdadivor::CarrierQueueStatistics statistics;
    statistics.sendQueueCount = m_Queue.size();
    statistics.sendCacheCount = m_Cache.size();
    return statistics;
  }
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }
  uint32_t LastReceived() const { return GetLastCmdReceived(); }

protected:
  void StopTransport() override {}
  void AddSendCompletion(Handler handler, Handler ackHandler, bool) override
  {
    m_Queue.back().handler = handler;
    m_Queue.back().ackHandler = ackHandler;
  }
  boost::system::error_code SendCmdHelperInternal(const CommandPtr& command, Handler handler, Handler ackHandler,
                                                  bool) override
  {
    m_Queue.push_back(Entry{command, handler, ackHandler});
    return boost::system::error_code();
  }
  void HandleAckNumber(uint32_t ackNumber, uint32_t, uint16_t) override
  {
    while (!m_Cache.empty() && static_cast<int32_t>(ackNumber - m_Cache.begin()->first) >= 0)
    {
      if (m_Cache.begin()->second)
        m_Cache.begin()->second(boost::system::error_code());
      m_Cache.erase(m_Cache.begin());
    }
  }
  void SendCompleteQueue(bool) override
  {
    std::deque<Entry> batch;
    batch.swap(m_Queue);
    m_Sending = false;
    for (Entry& entry : batch)
    {
      if (kxhelper::IsAckedCommandType(entry.command->type))
        m_Cache[++m_LastCmdSent] = entry.ackHandler;
      if (entry.handler)
        entry.handler(boost::system::error_code());
    }
  }
  void PrepareReceivedCommand(kxhelper::CCommand&, const kxdadivor::CCommandHeader&,
                              const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override
  {
    const boost::system::error_code ending =
        kxdadivor::error::make_error_code(kxdadivor::error::remote_session_already_ending);
    for (const Entry& entry : m_Queue)
    {
      if (entry.handler)
        entry.handler(ending);
      if (entry.ackHandler)
        entry.ackHandler(ending);
    }
    m_Queue.clear();
    for (const auto& entry : m_Cache)
      if (entry.second)
        entry.second(ending);
    m_Cache.clear();
  }
  bool IsSendQueueEmpty() const override { return m_Queue.empty(); }
  bool StartReconnectOutgoing(const boost::shared_ptr<kxdadivor::IConnection>&) override { return false; }
  void PrepareReconnect() override {}

private:
  struct Entry
  {
    CommandPtr command;
    Handler handler;
    Handler ackHandler;
  };
  std::deque<Entry> m_Queue;
  std::map<uint32_t, Handler> m_Cache;
};

void Session::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  ++forwarded;
  const boost::shared_ptr<kxdadivor::Carrier> target = carrier.lock();
  if (!target)
    return;
  if (command.type == kxhelper::CMD_ENDSESSION)
    target->CmdEndSession(command);
  else if (command.type == kxhelper::CMD_DISCONNECT)
    target->ReceiveCmdDisconnect(command);
}

} // namespace CarrierReceiveFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CarrierReceiveFuzzerDetail;
  if (size < 2)
    return 0;
  const uint8_t peer = data[0];
  const uint8_t reason = data[1];
  const boost::shared_ptr<Session> session =
      boost::make_shared<Session>((peer & 8) ? kxdadivor::Dir_Outgoing : kxdadivor::Dir_Incoming,
                                  (peer & 1 ? 4u : 0u) | (peer & 2 ? 8u : 0u), (peer & 4) != 0);
  boost::shared_ptr<FuzzCarrier> carrier = boost::make_shared<FuzzCarrier>(session);
  session->carrier = carrier;
  if (peer & 0x10)
    carrier->StopCarrier(reason);
  session->strand.Drain();

  // Chunks: a length byte, then that many bytes (the rest when fewer are left).
  size_t at = 2;
  uint32_t position = carrier->LastReceived();
  uint64_t forwarded = session->forwarded;
  while (at < size)
  {
    const size_t length = std::min<size_t>(data[at] == 0 ? 1 : data[at], size - at - 1);
    ++at;
    if (length == 0)
      break;
    carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(data + at, length));
    at += length;
    session->strand.Drain();
    // The position moves only with accepted commands, by one each at most.
    const uint32_t now = carrier->LastReceived();
    Check(now - position <= session->forwarded - forwarded);
    position = now;
    forwarded = session->forwarded;
    Check(session->ended <= 1);
  }
  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  session->strand.Drain();
  Check(session->ended == 1);
  session->carrier.reset();
  session->strand.Close();
  return 0;
}
