#include "Core/Network/DadiVor/Carrier/CarrierReestablishTimer.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"

#include <boost/system/error_code.hpp>

#include <mutex>

namespace kxdadivor
{

class CarrierReestablishTimer::Core : public std::enable_shared_from_this<Core>
{
public:
  Core(uint32_t attempt, kxhelper::CarrierType carrierType, IRemoteSession& session,
       kxasyncwrapper::IDeadlineTimerFactory& timerFactory)
    : m_Timer(timerFactory.CreateTimer())
    , m_Attempt(attempt)
    , m_CarrierType(carrierType)
    , m_Session(&session)
  {
  }

  void Arm()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Cancelled || m_Attempt > MaxAttempt)
      return;
    m_Timer->ExpiresFromNow(boost::posix_time::seconds(WaitSeconds(m_Attempt)));
    const std::shared_ptr<Core> self = shared_from_this();
    const boost::shared_ptr<IRemoteSession> session = m_Session->shared_from_this();
    m_Timer->AsyncWait([self, session](const boost::system::error_code& error) {
      session->GetStrand().Dispatch([self, session, error]() { self->Expired(error); });
    });
    ++m_Attempt;
  }

  void Cancel()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
    m_Timer->Cancel();
  }

private:
  bool IsCancelled()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cancelled;
  }

  // On the session's strand. No lock is held while the session is asked: its answers take the
  // carrier container's lock, under which the container cancels timers.
  void Expired(const boost::system::error_code& error)
  {
    if (error || IsCancelled())
      return;
    if (m_Session->AreAllCarriersStopping() || m_Session->GetCarrier(m_CarrierType))
      return;
    const boost::shared_ptr<IRemoteSession> session = m_Session->shared_from_this();
    const kxhelper::CarrierType type = m_CarrierType;
    session->GetStrand().Post([session, type]() { session->AddCarrier(type, true); });
    Arm();
  }

  std::mutex m_Mutex;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_Timer;
  uint32_t m_Attempt;
  const kxhelper::CarrierType m_CarrierType;
  IRemoteSession* const m_Session;
  bool m_Cancelled = false;
};

std::unique_ptr<CarrierReestablishTimer>
CarrierReestablishTimer::Create(uint32_t attempt, const boost::shared_ptr<CarrierDeactivationState>& state,
                                kxhelper::CarrierType carrierType, IRemoteSession& session,
                                kxasyncwrapper::IDeadlineTimerFactory& timerFactory)
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  const bool enabled = settings ? settings->GetBool(L"ReestablishCarrier") : true;
  if (attempt > MaxAttempt || !enabled || !state || !state->GetReestablishAllowed() || state->GetEndCause() == 0)
    return nullptr;
  return std::make_unique<CarrierReestablishTimer>(attempt, carrierType, session, timerFactory);
}

CarrierReestablishTimer::CarrierReestablishTimer(uint32_t attempt, kxhelper::CarrierType carrierType,
                                                 IRemoteSession& session,
                                                 kxasyncwrapper::IDeadlineTimerFactory& timerFactory)
  : m_Core(std::make_shared<Core>(attempt, carrierType, session, timerFactory))
{
  m_Core->Arm();
}

CarrierReestablishTimer::~CarrierReestablishTimer()
{
  m_Core->Cancel();
}

void CarrierReestablishTimer::Cancel()
{
  m_Core->Cancel();
}

} // namespace kxdadivor
