#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"

#include <boost/asio/error.hpp>

namespace kxdadivor
{

boost::shared_ptr<Heartbeat> Heartbeat::Create(boost::shared_ptr<kxasyncwrapper::IStrand> strand,
                                               std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers,
                                               UdpClock tickClock)
{
  if (!timers)
  {
    timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService());
  }
  return boost::shared_ptr<Heartbeat>(new Heartbeat(std::move(strand), std::move(timers), std::move(tickClock)));
}

Heartbeat::Heartbeat(boost::shared_ptr<kxasyncwrapper::IStrand> strand,
                     std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers, UdpClock tickClock)
  : m_Strand(std::move(strand))
  , m_Timers(std::move(timers))
  , m_Clock(tickClock ? std::move(tickClock) : DefaultTickClock())
  , m_Timer(m_Timers->CreateTimer())
{
}

Heartbeat::~Heartbeat() = default;

void Heartbeat::Start(std::function<void()> send, std::function<void()> lost, std::function<void(int32_t)> status,
                      uint32_t timeoutOverride)
{
  if (m_Started.exchange(true))
  {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    m_Send = std::move(send);
    m_Lost = std::move(lost);
    m_Status = std::move(status);
  }
  m_LastReceived = m_Clock();
  Arm();
  if (timeoutOverride != 0)
  {
    m_Timeout = timeoutOverride;
  }
}

void Heartbeat::Arm()
{
  m_Timer->ExpiresFromNow(boost::posix_time::milliseconds(PeriodMs));
  m_WaitPending = true;
  boost::weak_ptr<Heartbeat> weak = weak_from_this();
  auto strand = m_Strand;
  m_Timer->AsyncWait([weak, strand](const boost::system::error_code& error) {
    const boost::shared_ptr<Heartbeat> self = weak.lock();
    if (!self)
    {
      return;
    }
    strand->Post([self, error] { self->OnTimer(error); });
  });
}

void Heartbeat::OnTimer(const boost::system::error_code& error)
{
  if (error == boost::asio::error::operation_aborted || m_Stopped)
  {
    return;
  }
  m_WaitPending = false;
  std::function<void()> send, lost;
  std::function<void(int32_t)> status;
  {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    send = m_Send;
    lost = m_Lost;
    status = m_Status;
  }
  if (send)
  {
    send();
  }
  const uint64_t silence = m_Clock() - m_LastReceived.load();
  if (silence > m_Timeout)
  {
    if (lost)
    {
      lost();
    }
    return;
  }
  if (silence > PauseMs && status)
  {
    status(0);
  }
  Arm();
}

void Heartbeat::ProcessHeartbeat()
{
  const uint64_t now = m_Clock();
  if (now - m_LastReceived.load() > PauseMs)
  {
    std::function<void(int32_t)> status;
    {
      std::lock_guard<std::mutex> lock(m_CallbackMutex);
      status = m_Status;
    }
    if (status)
    {
      status(1);
    }
  }
  m_LastReceived = now;
}

void Heartbeat::Stop()
{
  m_Stopped = true;
  if (m_WaitPending)
  {
    m_WaitPending = false;
    m_Timer->Cancel();
  }
  std::lock_guard<std::mutex> lock(m_CallbackMutex);
  m_Send = nullptr;
  m_Lost = nullptr;
  m_Status = nullptr;
}

} // namespace kxdadivor
