#include "Core/Network/DadiVor/Carrier/CarrierContainer.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/CarrierReestablishTimer.h"
#include "Core/Network/DadiVor/Carrier/CarrierSwitch.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

namespace kxdadivor
{

namespace CarrierContainerDetail
{

using kxhelper::CarrierType;

// Slots 0 to 3; selectors and anything else name none.
bool IsContainerSlot(CarrierType type)
{
  const int32_t value = static_cast<int32_t>(type);
  return value >= 0 && value < CarrierContainer::SlotCount;
}

size_t SlotIndex(CarrierType type)
{
  return static_cast<size_t>(type);
}

// The two slots the primary carrier moves between; the peer may name no other.
bool IsPrimarySlot(CarrierType type)
{
  return type == CarrierType::Router || type == CarrierType::UdpToPartner;
}

CarrierType OtherOfPair(CarrierType primary)
{
  return primary == CarrierType::Router ? CarrierType::UdpToPartner : CarrierType::Router;
}

int32_t TypeNumber(CarrierType type)
{
  return static_cast<int32_t>(type);
}

} // namespace CarrierContainerDetail

using namespace CarrierContainerDetail;

CarrierContainer::CarrierContainer(IRemoteSession& session,
                                   boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_Session(session)
  , m_TimerFactory(timerFactory ? std::move(timerFactory)
                                : boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(
                                      kxasyncwrapper::GetDefaultIOService()))
  , m_SwitchTimer(m_TimerFactory->CreateTimer())
  , m_MoveTimer(m_TimerFactory->CreateTimer())
{
}

CarrierContainer::~CarrierContainer() = default;

// ---- lookups and queries ----

CarrierContainer::CarrierPtr CarrierContainer::GetSlotLocked(CarrierType type) const
{
  return IsContainerSlot(type) ? m_Carriers[SlotIndex(type)] : CarrierPtr();
}

CarrierContainer::CarrierPtr CarrierContainer::GetSlot(CarrierType type) const
{
  if (!IsContainerSlot(type))
    return CarrierPtr();
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Carriers[SlotIndex(type)];
}

boost::shared_ptr<ICarrier> CarrierContainer::GetCarrier(CarrierType type) const
{
  return GetSlot(type);
}

boost::shared_ptr<ICarrier> CarrierContainer::SelectCarrier(CarrierType type)
{
  if (TypeNumber(type) < TypeNumber(CarrierType::PrimaryCarrier))
    return GetSlot(type);
  if (m_PrimaryCarrier.load() == CarrierType::Transitioning)
    throw CarrierTransistioningException();

  std::lock_guard<std::mutex> lock(m_Mutex);
  const CarrierType primary = m_PrimaryCarrier.load();
  // A move may have begun since the first look; the caller holds its commands as for the first.
  if (primary == CarrierType::Transitioning)
    throw CarrierTransistioningException();
  switch (type)
  {
  case CarrierType::PrimaryCarrier:
  case CarrierType::BestCarrier:
    return GetSlotLocked(primary);
  case CarrierType::PassiveCarrier:
    return GetSlotLocked(OtherOfPair(primary));
  case CarrierType::PreferLossy:
    if (primary != CarrierType::Router)
      return GetSlotLocked(primary);
    {
      const CarrierPtr& lossy = m_Carriers[SlotIndex(CarrierType::UdpToRouter)];
      if (lossy && lossy->IsEstablished())
        return lossy;
    }
    TriggerUdpToRouterLocked();
    return m_Carriers[SlotIndex(CarrierType::Router)];
  default:
    return boost::shared_ptr<ICarrier>();
  }
}

void CarrierContainer::TriggerUdpToRouterLocked()
{
  if (m_UdpToRouterTriggered.exchange(true))
    return;
  if (!m_Session.MayTriggerUdpToRouter())
    return;
  kxhelper::LogF(100, L"CarrierContainer[%1%]: trigger UdpToRouter carrier", m_Session.GetRemoteSessionNumber());
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  m_Session.GetStrand().Post([session]() { session->AddCarrier(CarrierType::UdpToRouter, true); });
}

boost::shared_ptr<CarrierDeactivationState> CarrierContainer::GetDeactivationState(CarrierType type) const
{
  if (!IsContainerSlot(type))
    return StatePtr();
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_DeactivationStates[SlotIndex(type)];
}

ICarrierContainer::States CarrierContainer::GetDeactivationStates() const
{
  States states;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const StatePtr& state : m_DeactivationStates)
    if (state)
      states.push_back(state);
  return states;
}

ICarrierContainer::Carriers CarrierContainer::GetCarriers() const
{
  Carriers carriers;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const CarrierPtr& carrier : m_Carriers)
    if (carrier)
      carriers.push_back(carrier);
  return carriers;
}

ICarrierContainer::Carriers CarrierContainer::GetActiveCarriers() const
{
  Carriers carriers;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const CarrierPtr& carrier : m_Carriers)
    if (carrier && !carrier->IsEnding())
      carriers.push_back(carrier);
  return carriers;
}

uint32_t CarrierContainer::CountUsableCarriers() const
{
  uint32_t count = 0;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const CarrierPtr& carrier : m_Carriers)
    if (carrier && !carrier->IsEnding() && carrier->IsUsable())
      ++count;
  return count;
}

bool CarrierContainer::IsCarrierActive(CarrierType type) const
{
  const CarrierPtr carrier = GetSlot(type);
  return carrier && !carrier->IsEnding();
}

CarrierType CarrierContainer::GetPrimaryCarrierType() const
{
  return m_PrimaryCarrier.load();
}

CarrierType CarrierContainer::GetPassiveCarrierType() const
{
  return OtherOfPair(m_PrimaryCarrier.load());
}

bool CarrierContainer::IsCarrierTypeAllowed(CarrierType type) const
{
  const CarrierType forced = m_ForcedCarrierType.load();
  return forced == CarrierType::None || forced == type;
}

void CarrierContainer::SetForcedCarrierType(CarrierType type)
{
  m_ForcedCarrierType.store(type);
}

uint32_t CarrierContainer::GetCarrierActiveSeconds(CarrierType type) const
{
  if (!IsContainerSlot(type))
    return 0;
  CarrierPtr carrier;
  uint32_t seconds = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    carrier = m_Carriers[SlotIndex(type)];
    seconds = m_ActiveSeconds[SlotIndex(type)];
  }
  return carrier ? carrier->GetActiveSeconds() : seconds;
}

boost::optional<CarrierTransport> CarrierContainer::GetMainCarrierTransport(CarrierType which) const
{
  const uint32_t router = GetCarrierActiveSeconds(CarrierType::Router);
  const uint32_t udp = GetCarrierActiveSeconds(CarrierType::UdpToPartner);
  CarrierType chosen;
  if (which == CarrierType::PrimaryCarrier)
    chosen = router < udp ? CarrierType::UdpToPartner : CarrierType::Router;
  else
    chosen = router < udp ? CarrierType::Router : CarrierType::UdpToPartner;
  if (const CarrierPtr carrier = GetSlot(chosen))
    return carrier->GetCarrierProtocol();
  if (const StatePtr state = GetDeactivationState(chosen))
    return state->GetTransport();
  return boost::none;
}

uint32_t CarrierContainer::GetUdpToPartnerReestablishCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Reestablish[SlotIndex(CarrierType::UdpToPartner)].attempts;
}

uint32_t CarrierContainer::GetUdpToRouterState() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  const size_t slot = SlotIndex(CarrierType::UdpToRouter);
  if (m_Carriers[slot])
    return 2;
  if (m_DeactivationStates[slot])
    return m_DeactivationStates[slot]->GetEndCause() == 1 ? 1 : 2;
  return 0;
}

// ---- adding, removing, shutting down ----

void CarrierContainer::Add(const boost::shared_ptr<ICarrier>& carrier)
{
  const CarrierPtr added = boost::dynamic_pointer_cast<Carrier>(carrier);
  if (!added)
  {
    kxhelper::LogF(300, L"CarrierContainer[%1%]::Add: not a carrier of a slot", m_Session.GetRemoteSessionNumber());
    return;
  }
  const CarrierType type = added->GetCarrierType();
  if (!IsContainerSlot(type))
  {
    kxhelper::LogF(300, L"CarrierContainer[%1%]::Add: carrier type %2% has no slot", m_Session.GetRemoteSessionNumber(),
                   TypeNumber(type));
    return;
  }
  std::unique_ptr<CarrierReestablishTimer> timer;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t slot = SlotIndex(type);
    if (m_Carriers[slot])
      return;
    m_Carriers[slot] = added;
    m_DeactivationStates[slot].reset();
    timer = std::move(m_Reestablish[slot].timer);
  }
  if (timer)
    timer->Cancel();
}

void CarrierContainer::Remove(CarrierType type, const StatePtr& state, const RemovedHandler& done)
{
  if (!IsContainerSlot(type))
  {
    done(boost::shared_ptr<ICarrier>());
    return;
  }
  const CarrierPtr carrier = GetSlot(type);
  if (carrier)
  {
    carrier->StopActiveTimer();
    const uint32_t seconds = carrier->GetActiveSeconds();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ActiveSeconds[SlotIndex(type)] += seconds;
  }
  if (carrier && type == m_PrimaryCarrier.load())
  {
    if (const CarrierPtr other = GetSlot(OtherOfPair(type)))
    {
      BeginMove();
      const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
      const DoneHandler completion = [this, session, type, state, done](bool) {
        session->GetStrand().Dispatch([this, session, type, state, done]() { RemoveNow(type, state, done); });
      };
      ForceCarrier(other->GetCarrierType(), completion, state);
      return;
    }
  }
  RemoveNow(type, state, done);
}

void CarrierContainer::RemoveNow(CarrierType type, const StatePtr& state, const RemovedHandler& done)
{
  CarrierPtr removed;
  std::unique_ptr<CarrierReestablishTimer> replaced;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t slot = SlotIndex(type);
    Reestablish& reestablish = m_Reestablish[slot];
    if (state && state->GetEndCause() == 2)
      reestablish.attempts = 0;
    std::unique_ptr<CarrierReestablishTimer> timer =
        CarrierReestablishTimer::Create(reestablish.attempts, state, type, m_Session, *m_TimerFactory);
    removed = std::move(m_Carriers[slot]);
    m_Carriers[slot].reset();
    m_DeactivationStates[slot] = state;
    replaced = std::move(reestablish.timer);
    if (timer)
      ++reestablish.attempts;
    reestablish.timer = std::move(timer);
  }
  replaced.reset();
  done(removed);
}

void CarrierContainer::Shutdown()
{
  // The switch timers belong to the strand; a session that is already going has no strand work
  // left that could race with the cancel.
  const boost::shared_ptr<IRemoteSession> session = m_Session.weak_from_this().lock();
  if (!session || m_Session.GetStrand().RunningInThisThread())
  {
    CancelSwitchTimer();
    m_MoveTimer->Cancel();
  }
  else
  {
    m_Session.GetStrand().Post([this, session]() {
      CancelSwitchTimer();
      m_MoveTimer->Cancel();
    });
  }
  std::array<std::unique_ptr<CarrierReestablishTimer>, SlotCount> timers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (size_t slot = 0; slot < timers.size(); ++slot)
    {
      timers[slot] = std::move(m_Reestablish[slot].timer);
      if (m_DeactivationStates[slot])
        m_DeactivationStates[slot]->ClearState();
    }
  }
  for (std::unique_ptr<CarrierReestablishTimer>& timer : timers)
    if (timer)
      timer->Cancel();
}

// ---- strand helpers ----

void CarrierContainer::Dispatch(std::function<void()> work)
{
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  m_Session.GetStrand().Dispatch([session, work = std::move(work)]() { work(); });
}

void CarrierContainer::Post(std::function<void()> work)
{
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  m_Session.GetStrand().Post([session, work = std::move(work)]() { work(); });
}

// ---- the switch protocol ----

void CarrierContainer::SwitchCarrier(CarrierType type, const DoneHandler& done)
{
  Post([this, type, done]() { SwitchCarrierInternal(type, done); });
}

void CarrierContainer::SwitchCarrierInternal(CarrierType type, const DoneHandler& done)
{
  if (!IsCarrierTypeAllowed(type) || m_SwitchTarget != CarrierType::None || !IsContainerSlot(type))
    return;
  m_SwitchTarget = type;
  m_SwitchCallback = done;
  const uint64_t generation = ++m_SwitchTimerGeneration;
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  m_SwitchTimer->ExpiresFromNow(boost::posix_time::seconds(SwitchTimeoutSeconds));
  m_SwitchTimer->AsyncWait([this, session, generation](const boost::system::error_code& error) {
    session->GetStrand().Dispatch([this, session, generation, error]() { CarrierSwitchTimeout(error, generation); });
  });
  SendCarrierSwitch(type, CarrierSwitchState::Request);
}

void CarrierContainer::SendCarrierSwitch(CarrierType carrier, int32_t state)
{
  kxhelper::LogF(100, L"CarrierContainer.SendCarrierSwitch: state=%1%, carrier=%2%", state, TypeNumber(carrier));
  m_Session.SendCmd(MakeCarrierSwitchCommand(carrier, state), SendHandler(), SendHandler(), CarrierType::Router);
}

void CarrierContainer::ProcessCarrierSwitch(const uint8_t* data, uint64_t length)
{
  const boost::optional<tCarrierSwitch> message = ReadCarrierSwitch(data, length);
  if (!message)
    return;
  const CarrierType carrier = message->carrier;
  const int32_t state = message->state;
  Post([this, carrier, state]() { ProcessCarrierSwitchOnStrand(carrier, state); });
}

void CarrierContainer::ProcessCarrierSwitchOnStrand(CarrierType carrier, int32_t state)
{
  kxhelper::LogF(100, L"CarrierContainer.ProcessCarrierSwitch: state=%1%, carrier=%2%", state, TypeNumber(carrier));
  switch (state)
  {
  case CarrierSwitchState::Request:
    ProcessCarrierSwitchRequest(carrier);
    break;
  case CarrierSwitchState::Finished:
    ProcessCarrierSwitchFinished(carrier);
    break;
  case CarrierSwitchState::Failed:
    ProcessCarrierSwitchFailed();
    break;
  default:
    kxhelper::LogF(300, L"CarrierContainer.ProcessCarrierSwitch: invalid state %1%", state);
    break;
  }
}

void CarrierContainer::ProcessCarrierSwitchRequest(CarrierType type)
{
  // Both ends asking at once: neither answers, both time out and force their own target.
  if (m_SwitchTarget != CarrierType::None)
    return;
  const CarrierPtr carrier = IsPrimarySlot(type) ? GetSlot(type) : CarrierPtr();
  if (!carrier)
  {
    kxhelper::LogF(300, L"CarrierContainer.ProcessCarrierSwitchRequest: carrier is NULL!");
    SendCarrierSwitch(type, CarrierSwitchState::Failed);
    return;
  }
  if (type == m_PrimaryCarrier.load())
  {
    SendCarrierSwitch(type, CarrierSwitchState::Finished);
    return;
  }
  if (!carrier->Activate())
  {
    SendCarrierSwitch(type, CarrierSwitchState::Failed);
    return;
  }
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  SetPrimaryCarrier(type, [this, session, type](bool ok) {
    session->GetStrand().Dispatch([this, session, type, ok]() {
      SendCarrierSwitch(type, ok ? CarrierSwitchState::Finished : CarrierSwitchState::Failed);
    });
  });
}

void CarrierContainer::ProcessCarrierSwitchFinished(CarrierType type)
{
  CancelSwitchTimer();
  if (m_PrimaryCarrier.load() == CarrierType::Transitioning)
  {
    if (type != m_SwitchTarget)
      kxhelper::LogF(200,
                     L"CarrierContainer.ProcessCarrierSwitchFinished: server and client are switching to different "
                     L"carriers %1% and %2%",
                     TypeNumber(type), TypeNumber(m_SwitchTarget));
    return;
  }
  const CarrierPtr carrier = IsPrimarySlot(type) ? GetSlot(type) : CarrierPtr();
  if (!carrier)
  {
    kxhelper::LogF(300, L"CarrierContainer.ProcessCarrierSwitchFinished: carrier is NULL!");
    m_SwitchTarget = CarrierType::None;
    m_SwitchCallback = DoneHandler();
    return;
  }
  if (type == m_PrimaryCarrier.load())
  {
    FinishCarrierSwitch(true);
    return;
  }
  if (!carrier->Activate())
  {
    FinishCarrierSwitch(false);
    return;
  }
  // The outcome of the local move is the outcome of the switch: a refused move is no success.
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  SetPrimaryCarrier(type, [this, session](bool ok) {
    session->GetStrand().Dispatch([this, session, ok]() { FinishCarrierSwitch(ok); });
  });
}

void CarrierContainer::ProcessCarrierSwitchFailed()
{
  CancelSwitchTimer();
  const DoneHandler callback = std::move(m_SwitchCallback);
  m_SwitchCallback = DoneHandler();
  m_SwitchTarget = CarrierType::None;
  if (callback)
    callback(false);
}

void CarrierContainer::CancelSwitchTimer()
{
  ++m_SwitchTimerGeneration;
  m_SwitchTimer->Cancel();
}

void CarrierContainer::FinishCarrierSwitch(bool ok)
{
  const DoneHandler callback = std::move(m_SwitchCallback);
  m_SwitchCallback = DoneHandler();
  m_SwitchTarget = CarrierType::None;
  if (callback)
    callback(ok);
  // This end could not follow the peer: ask the peer back to this end's primary carrier.
  if (!ok)
    SwitchCarrier(m_PrimaryCarrier.load(), DoneHandler());
}

void CarrierContainer::CarrierSwitchTimeout(const boost::system::error_code& error, uint64_t generation)
{
  if (error == boost::system::errc::operation_canceled || generation != m_SwitchTimerGeneration)
    return;
  kxhelper::LogF(200, L"CarrierContainer.CarrierSwitchTimeout");
  ForceCarrierActivation(
      [this](bool ok) {
        const DoneHandler callback = std::move(m_SwitchCallback);
        m_SwitchCallback = DoneHandler();
        m_SwitchTarget = CarrierType::None;
        if (callback)
          callback(ok);
      },
      StatePtr());
}

void CarrierContainer::ForceCarrier(CarrierType type, const DoneHandler& done, const StatePtr& state)
{
  Post([this, type, done, state]() { ForceCarrierInternal(type, done, state); });
}

void CarrierContainer::ForceCarrierInternal(CarrierType type, const DoneHandler& done, const StatePtr& state)
{
  m_SwitchTarget = type;
  ForceCarrierActivation(done, state);
}

void CarrierContainer::ForceCarrierActivation(const DoneHandler& done, const StatePtr& state)
{
  const CarrierType target = m_SwitchTarget;
  const CarrierPtr targetCarrier = GetSlot(target);
  const CarrierType primary = m_PrimaryCarrier.load();
  if (primary == CarrierType::Transitioning)
  {
    CompleteForcedMove(target, targetCarrier, done, state);
    return;
  }
  // Already there: taking the carrier's state and handing it back to the same carrier would send
  // its queued commands twice.
  if (primary == target && targetCarrier)
  {
    SendCarrierSwitch(target, CarrierSwitchState::Finished);
    m_Session.SendPendingCmds();
    done(true);
    return;
  }
  const CarrierPtr oldCarrier = GetSlot(primary);
  const StatePtr stored = GetDeactivationState(primary);
  BeginMove();
  if (oldCarrier)
  {
    oldCarrier->StopActiveTimer();
    const uint64_t move = StartMoveGuard(
        [this, target, targetCarrier, done]() { CompleteForcedMove(target, targetCarrier, done, StatePtr()); }, done);
    const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
    oldCarrier->CollectDeactivationState(
        [this, session, move, target, targetCarrier, done](const StatePtr& oldState) {
          session->GetStrand().Dispatch([this, session, move, target, targetCarrier, done, oldState]() {
            if (FinishMove(move))
              CompleteForcedMove(target, targetCarrier, done, oldState);
          });
        },
        boost::shared_ptr<IConnection>());
    return;
  }
  CompleteForcedMove(target, targetCarrier, done, state ? state : stored);
}

void CarrierContainer::CompleteForcedMove(CarrierType target, const CarrierPtr& targetCarrier, const DoneHandler& done,
                                          const StatePtr& state)
{
  if (!IsInSlot(targetCarrier))
  {
    const CarrierType fallback = FallbackPrimary();
    m_PrimaryCarrier.exchange(fallback);
    // Nothing to hold: this end did not move. Tell the peer where it is.
    m_SwitchTarget = CarrierType::None;
    SendCarrierSwitch(fallback, CarrierSwitchState::Finished);
    m_Session.SendPendingCmds();
    AbandonPendingMove();
    done(false);
    return;
  }
  SendCarrierSwitch(target, CarrierSwitchState::Finished);
  if (state)
    state->DiscloseStateToCarrier(targetCarrier);
  targetCarrier->Activate();
  m_PrimaryCarrier.exchange(target);
  m_Session.SendPendingCmds();
  AbandonPendingMove();
  done(true);
}

void CarrierContainer::SetPrimaryCarrier(CarrierType type)
{
  Dispatch([this, type]() { SetPrimaryCarrier(type, [](bool) {}); });
}

void CarrierContainer::SetPrimaryCarrier(CarrierType type, const DoneHandler& done)
{
  const CarrierType primary = m_PrimaryCarrier.load();
  if (type == primary)
  {
    done(true);
    return;
  }
  if (!IsCarrierTypeAllowed(type) || primary == CarrierType::Transitioning || !IsContainerSlot(type))
  {
    done(false);
    return;
  }
  const CarrierPtr oldCarrier = GetSlot(primary);
  const CarrierPtr newCarrier = GetSlot(type);
  const StatePtr stored = GetDeactivationState(primary);
  if (oldCarrier)
  {
    BeginMove();
    oldCarrier->StopActiveTimer();
    const uint64_t move =
        StartMoveGuard([this, newCarrier, done]() { CompleteLocalMove(newCarrier, done, StatePtr()); }, done);
    const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
    oldCarrier->CollectDeactivationState(
        [this, session, move, newCarrier, done](const StatePtr& oldState) {
          session->GetStrand().Dispatch([this, session, move, newCarrier, done, oldState]() {
            if (FinishMove(move))
              CompleteLocalMove(newCarrier, done, oldState);
          });
        },
        boost::shared_ptr<IConnection>());
  }
  else if (stored)
  {
    BeginMove();
    CompleteLocalMove(newCarrier, done, stored);
  }
  else if (newCarrier)
  {
    m_PrimaryCarrier.exchange(type);
    done(true);
  }
  else
  {
    done(false);
  }
}

void CarrierContainer::CompleteLocalMove(const CarrierPtr& newCarrier, const DoneHandler& done, const StatePtr& state)
{
  if (!IsInSlot(newCarrier))
  {
    m_PrimaryCarrier.exchange(FallbackPrimary());
    m_Session.SendPendingCmds();
    done(false);
    return;
  }
  if (state && newCarrier->CanTakeOverState())
    state->DiscloseStateToCarrier(newCarrier);
  m_PrimaryCarrier.exchange(newCarrier->GetCarrierType());
  m_Session.SendPendingCmds();
  done(true);
}

void CarrierContainer::BeginMove()
{
  const CarrierType left = m_PrimaryCarrier.exchange(CarrierType::Transitioning);
  if (left != CarrierType::Transitioning)
    m_PrimaryBeforeMove.store(left);
}

CarrierType CarrierContainer::FallbackPrimary() const
{
  const CarrierType left = m_PrimaryBeforeMove.load();
  if (GetSlot(left))
    return left;
  if (GetSlot(CarrierType::Router))
    return CarrierType::Router;
  return left;
}

bool CarrierContainer::IsInSlot(const CarrierPtr& carrier) const
{
  return carrier && GetSlot(carrier->GetCarrierType()) == carrier;
}

uint64_t CarrierContainer::StartMoveGuard(std::function<void()> onTimeout, DoneHandler done)
{
  const uint64_t move = ++m_MoveNumber;
  m_PendingMove = std::move(onTimeout);
  m_PendingMoveDone = std::move(done);
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  m_MoveTimer->ExpiresFromNow(boost::posix_time::seconds(SwitchTimeoutSeconds));
  m_MoveTimer->AsyncWait([this, session, move](const boost::system::error_code& error) {
    session->GetStrand().Dispatch([this, session, move, error]() { MoveTimeout(error, move); });
  });
  return move;
}

bool CarrierContainer::FinishMove(uint64_t move)
{
  if (move != m_MoveNumber || !m_PendingMove)
    return false;
  m_PendingMove = std::function<void()>();
  m_PendingMoveDone = DoneHandler();
  m_MoveTimer->Cancel();
  return true;
}

void CarrierContainer::AbandonPendingMove()
{
  if (!m_PendingMove)
    return;
  const DoneHandler done = std::move(m_PendingMoveDone);
  m_PendingMove = std::function<void()>();
  m_PendingMoveDone = DoneHandler();
  ++m_MoveNumber;
  m_MoveTimer->Cancel();
  if (done)
    done(false);
}

void CarrierContainer::MoveTimeout(const boost::system::error_code& error, uint64_t move)
{
  if (error == boost::system::errc::operation_canceled || move != m_MoveNumber || !m_PendingMove)
    return;
  const std::function<void()> action = std::move(m_PendingMove);
  m_PendingMove = std::function<void()>();
  m_PendingMoveDone = DoneHandler();
  kxhelper::LogF(200, L"CarrierContainer[%1%]: the old carrier gave no deactivation state in time, moving without it",
                 m_Session.GetRemoteSessionNumber());
  action();
}

// ---- the peer's deactivation state and the switch to UDP ----

void CarrierContainer::ProcessRemoteDeactivationState(const kxhelper::CCommand& command, CarrierType type)
{
  // Applied on the strand, where the slot's carrier and state are used.
  Dispatch([this, command, type]() {
    const CarrierPtr carrier = GetSlot(type);
    const StatePtr stored = GetDeactivationState(type);
    if (carrier)
    {
      const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
      carrier->CollectDeactivationState(
          [session, command](const StatePtr& state) {
            session->GetStrand().Dispatch([session, command, state]() {
              if (state)
                state->ProcessRemoteDeactivationState(command, *session);
            });
          },
          boost::shared_ptr<IConnection>());
    }
    else if (stored)
    {
      stored->ProcessRemoteDeactivationState(command, m_Session);
    }
    else
    {
      kxhelper::LogF(200,
                     L"CarrierContainer[%1%]::ProcessRemoteDeactivationState: no carrier deactivation state for "
                     L"carrier '%2%'",
                     m_Session.GetRemoteSessionNumber(), kxhelper::CarrierTypeToString(type));
    }
  });
}

void CarrierContainer::ProcessDisconnectSwitchToUDP(bool stop)
{
  const CarrierPtr udp = GetSlot(CarrierType::UdpToPartner);
  const CarrierPtr router = GetSlot(CarrierType::Router);
  if (router && !stop)
    router->MarkForSwitch();
  if (!udp)
  {
    kxhelper::LogF(300, L"CarrierContainer::ProcessDisconnectSwitchToUDP: UdpCarrier is NULL");
    return;
  }
  if (!udp->Activate())
    return;
  const boost::shared_ptr<IRemoteSession> session = m_Session.shared_from_this();
  SetPrimaryCarrier(CarrierType::UdpToPartner, [this, session, stop](bool ok) {
    session->GetStrand().Dispatch([this, session, stop, ok]() {
      // The traffic stayed on the router carrier: it must live on.
      if (!ok)
        return;
      const CarrierPtr current = GetSlot(CarrierType::Router);
      if (!current)
        return;
      if (stop)
        current->StopCarrier(14);
      else
        current->EndCarrier(true, boost::shared_ptr<IConnection>());
    });
  });
}

CarrierType ResolveCarrierType(CarrierType type, bool preferLossy)
{
  if (type == CarrierType::BestCarrier)
    return preferLossy ? CarrierType::PreferLossy : CarrierType::PrimaryCarrier;
  return type;
}

} // namespace kxdadivor
