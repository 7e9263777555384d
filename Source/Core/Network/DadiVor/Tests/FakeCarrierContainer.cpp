#include "Core/Network/DadiVor/Tests/FakeCarrierContainer.h"

#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace DadiVorTests
{

namespace
{

bool FakeContainerCarrierEnding(const boost::shared_ptr<kxdadivor::ICarrier>& carrier)
{
  const kxdadivor::Carrier* base = dynamic_cast<const kxdadivor::Carrier*>(carrier.get());
  return base && base->IsEnding();
}

} // namespace

FakeCarrierContainer::FakeCarrierContainer(kxdadivor::IRemoteSession& session)
  : m_Session(session)
{
}

FakeCarrierContainer::~FakeCarrierContainer() = default;

size_t FakeCarrierContainer::Slot(kxhelper::CarrierType type)
{
  const int32_t value = static_cast<int32_t>(type);
  return value >= 0 && value <= 3 ? static_cast<size_t>(value) : 4;
}

void FakeCarrierContainer::Record(const std::string& call)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Calls.push_back(call);
}

std::vector<std::string> FakeCarrierContainer::Calls() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Calls;
}

std::vector<uint8_t> FakeCarrierContainer::LastCarrierSwitch() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_LastCarrierSwitch;
}

boost::shared_ptr<kxdadivor::ICarrier> FakeCarrierContainer::GetCarrier(kxhelper::CarrierType type) const
{
  const size_t slot = Slot(type);
  std::lock_guard<std::mutex> lock(m_Mutex);
  return slot < 4 ? m_Carriers[slot] : boost::shared_ptr<kxdadivor::ICarrier>();
}

boost::shared_ptr<kxdadivor::ICarrier> FakeCarrierContainer::SelectCarrier(kxhelper::CarrierType type)
{
  using kxhelper::CarrierType;
  if (type < CarrierType::PrimaryCarrier)
    return GetCarrier(type);
  const CarrierType primary = m_Primary;
  if (primary == CarrierType::Transitioning)
    throw kxdadivor::CarrierTransistioningException();
  switch (type)
  {
  case CarrierType::PrimaryCarrier:
  case CarrierType::BestCarrier:
    return GetCarrier(primary);
  case CarrierType::PassiveCarrier:
    return GetCarrier(primary == CarrierType::Router ? CarrierType::UdpToPartner : CarrierType::Router);
  case CarrierType::PreferLossy:
  {
    if (primary != CarrierType::Router)
      return GetCarrier(primary);
    const boost::shared_ptr<kxdadivor::ICarrier> lossy = GetCarrier(CarrierType::UdpToRouter);
    const kxdadivor::Carrier* base = dynamic_cast<const kxdadivor::Carrier*>(lossy.get());
    if (base && base->IsTransportReady())
      return lossy;
    if (!m_UdpToRouterTriggered.exchange(true) && m_Session.MayTriggerUdpToRouter())
    {
      ++udpToRouterTriggers;
      m_Session.AddCarrier(CarrierType::UdpToRouter, true);
    }
    return GetCarrier(CarrierType::Router);
  }
  default:
    return boost::shared_ptr<kxdadivor::ICarrier>();
  }
}

boost::shared_ptr<kxdadivor::CarrierDeactivationState>
FakeCarrierContainer::GetDeactivationState(kxhelper::CarrierType type) const
{
  const size_t slot = Slot(type);
  std::lock_guard<std::mutex> lock(m_Mutex);
  return slot < 4 ? m_States[slot] : boost::shared_ptr<kxdadivor::CarrierDeactivationState>();
}

FakeCarrierContainer::States FakeCarrierContainer::GetDeactivationStates() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  States states;
  for (const auto& state : m_States)
    if (state)
      states.push_back(state);
  return states;
}

FakeCarrierContainer::Carriers FakeCarrierContainer::GetCarriers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  Carriers carriers;
  for (const auto& carrier : m_Carriers)
    if (carrier)
      carriers.push_back(carrier);
  return carriers;
}

FakeCarrierContainer::Carriers FakeCarrierContainer::GetActiveCarriers() const
{
  Carriers active;
  for (const auto& carrier : GetCarriers())
    if (!FakeContainerCarrierEnding(carrier))
      active.push_back(carrier);
  return active;
}

uint32_t FakeCarrierContainer::CountUsableCarriers() const
{
  return static_cast<uint32_t>(GetActiveCarriers().size());
}

bool FakeCarrierContainer::IsCarrierActive(kxhelper::CarrierType type) const
{
  const boost::shared_ptr<kxdadivor::ICarrier> carrier = GetCarrier(type);
  return carrier && !FakeContainerCarrierEnding(carrier);
}

kxhelper::CarrierType FakeCarrierContainer::GetPassiveCarrierType() const
{
  return m_Primary == kxhelper::CarrierType::Router ? kxhelper::CarrierType::UdpToPartner
                                                    : kxhelper::CarrierType::Router;
}

bool FakeCarrierContainer::IsCarrierTypeAllowed(kxhelper::CarrierType type) const
{
  const kxhelper::CarrierType forced = m_Forced;
  return forced == kxhelper::CarrierType::None || forced == type;
}

uint32_t FakeCarrierContainer::GetCarrierActiveSeconds(kxhelper::CarrierType type) const
{
  const size_t slot = Slot(type);
  if (slot >= 4)
    return 0;
  const boost::shared_ptr<kxdadivor::ICarrier> carrier = GetCarrier(type);
  if (const kxdadivor::Carrier* base = dynamic_cast<const kxdadivor::Carrier*>(carrier.get()))
    return base->GetActiveSeconds();
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ActiveSeconds[slot];
}

uint32_t FakeCarrierContainer::GetUdpToRouterState() const
{
  if (GetCarrier(kxhelper::CarrierType::UdpToRouter))
    return 2;
  const auto state = GetDeactivationState(kxhelper::CarrierType::UdpToRouter);
  return !state ? 0 : state->GetEndCause() == 1 ? 1 : 2;
}

void FakeCarrierContainer::Add(const boost::shared_ptr<kxdadivor::ICarrier>& carrier)
{
  const kxdadivor::Carrier* base = dynamic_cast<const kxdadivor::Carrier*>(carrier.get());
  const size_t slot = base ? Slot(base->GetCarrierType()) : 1;
  Record("add:" + std::to_string(slot));
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (slot < 4 && !m_Carriers[slot])
  {
    m_Carriers[slot] = carrier;
    m_States[slot].reset();
  }
}

void FakeCarrierContainer::Remove(kxhelper::CarrierType type,
                                  const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state,
                                  const RemovedHandler& done)
{
  const size_t slot = Slot(type);
  Record("remove:" + std::to_string(slot));
  boost::shared_ptr<kxdadivor::ICarrier> removed;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (slot < 4)
    {
      removed.swap(m_Carriers[slot]);
      m_States[slot] = state;
    }
  }
  done(removed);
}

void FakeCarrierContainer::SwitchCarrier(kxhelper::CarrierType type, const DoneHandler& done)
{
  Record("switch:" + std::to_string(static_cast<int>(type)));
  if (done)
    done(true);
}

void FakeCarrierContainer::SetPrimaryCarrier(kxhelper::CarrierType type, const DoneHandler& done)
{
  Record("primary:" + std::to_string(static_cast<int>(type)));
  m_Primary = type;
  done(true);
}

void FakeCarrierContainer::ForceCarrier(kxhelper::CarrierType type, const DoneHandler& done,
                                        const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&)
{
  Record("force:" + std::to_string(static_cast<int>(type)));
  m_Primary = type;
  done(true);
}

void FakeCarrierContainer::ProcessCarrierSwitch(const uint8_t* data, uint64_t length)
{
  Record("carrierswitch");
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_LastCarrierSwitch.assign(data, data + length);
}

void FakeCarrierContainer::ProcessRemoteDeactivationState(const kxhelper::CCommand&, kxhelper::CarrierType type)
{
  Record("remotestate:" + std::to_string(static_cast<int>(type)));
}

void FakeCarrierContainer::EndSwitch(kxhelper::CarrierType type)
{
  m_Primary = type;
  m_Session.SendPendingCmds();
}

void FakeCarrierContainer::SetDeactivationState(const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state)
{
  const size_t slot = Slot(state->GetCarrierType());
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (slot < 4)
    m_States[slot] = state;
}

void FakeCarrierContainer::SetActiveSeconds(kxhelper::CarrierType type, uint32_t seconds)
{
  const size_t slot = Slot(type);
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (slot < 4)
    m_ActiveSeconds[slot] = seconds;
}

void FakeCarrierContainer::Clear()
{
  Carriers dropped;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& carrier : m_Carriers)
      if (carrier)
      {
        dropped.push_back(carrier);
        carrier.reset();
      }
  }
}

} // namespace DadiVorTests
