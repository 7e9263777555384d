#pragma once

// What the carrier harnesses share: a strand the harness drains by hand, timers that never
// expire, and a remote session that answers the carrier's questions from fixed options. A
// harness derives from the session for the commands, sends and carriers it watches.

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kxdadivorfuzz
{

// Work runs only when the harness drains it; closed, it drops what comes.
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
    // Dropped handlers are destroyed outside the lock: their captures may post again.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Closed = true;
      dropped.swap(m_Queue);
    }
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

// Runs every handler at once, for harnesses whose code under test runs on its session's strand only.
class InPlaceStrand : public kxasyncwrapper::IStrand
{
public:
  void Post(std::function<void()>&& handler) override { handler(); }
  void PostCopy(const std::function<void()>& handler) override { handler(); }
  void Dispatch(std::function<void()>&& handler) override { handler(); }
  void DispatchCopy(const std::function<void()>& handler) override { handler(); }
  bool RunningInThisThread() const override { return true; }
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

struct FuzzSessionOptions
{
  kxdadivor::Direction direction = kxdadivor::Dir_Incoming;
  uint32_t features = 0;
  bool supportsEndSession = false;
  uint64_t number = 1;
  uint32_t clientID = 5;
  kxdadivor::SessionType sessionType = kxdadivor::SessionType_RoutingSession;
  std::pair<uint32_t, uint16_t> sessionID{0, 0};
  bool allCarriersStopping = false;
  uint32_t carrierConnectionType = 1;
  // Runs every handler at once instead of on the drained strand.
  bool inPlace = false;
  // Sessions may share a strand that outlives them all; without one, the session makes its own.
  std::shared_ptr<DrainedStrand> strand;
};

class FuzzRemoteSession : public kxdadivor::IRemoteSession
{
public:
  explicit FuzzRemoteSession(const FuzzSessionOptions& options)
    : m_Strand(options.strand ? options.strand : std::make_shared<DrainedStrand>())
    , m_Options(options)
    , m_Handler(*this)
  {
  }

  using kxdadivor::IRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand&, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
  }
  uint64_t GetRemoteSessionNumber() const override { return m_Options.number; }
  uint32_t GetClientID() const override { return m_Options.clientID; }
  kxdadivor::SessionType GetSessionType() const override { return m_Options.sessionType; }
  kxdadivor::Direction GetDirection() const override { return m_Options.direction; }
  Identification GetIdentification() const override { return Identification(); }
  std::pair<uint32_t, uint16_t> GetSessionID() const override { return m_Options.sessionID; }
  uint32_t GetReceiveBufferSize() const override { return 65536; }
  void AddFeatureFlags(uint32_t flags) override { m_Options.features |= flags; }
  bool HasFeatureFlags(uint32_t mask) const override { return (m_Options.features & mask) == mask; }
  void SetFeatureFlags(uint32_t flags) override { m_Options.features = flags; }
  bool SupportsEndSession() const override { return m_Options.supportsEndSession; }
  void SetSupportsEndSession(bool value) override { m_Options.supportsEndSession = value; }
  uint32_t GetCarrierConnectionType() const override { return m_Options.carrierConnectionType; }
  boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType) const override { return boost::asio::ip::address(); }
  kxdadivor::IProcessCommandHandler& GetCommandHandler() override { return m_Handler; }
  void ProcessCommand(const kxhelper::CCommand&, kxhelper::CarrierType) override {}
  void CarrierEnded(kxhelper::CarrierType, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&, bool) override
  {
    ++ended;
  }
  kxasyncwrapper::IStrand& GetStrand() override
  {
    if (m_Options.inPlace)
      return m_InPlaceStrand;
    return *m_Strand;
  }
  bool AreAllCarriersStopping() const override { return m_Options.allCarriersStopping; }

  DrainedStrand& Strand() { return *m_Strand; }

  int ended = 0;

private:
  std::shared_ptr<DrainedStrand> m_Strand;
  InPlaceStrand m_InPlaceStrand;
  // Before the handler: the handler asks for the strand as it is made.
  FuzzSessionOptions m_Options;
  kxdadivor::IProcessCommandHandler m_Handler;
};

} // namespace kxdadivorfuzz
