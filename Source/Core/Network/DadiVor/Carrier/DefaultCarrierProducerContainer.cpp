#include "Core/Network/DadiVor/Carrier/DefaultCarrierProducerContainer.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/system/system_error.hpp>

#include <mutex>

namespace kxdadivor
{

struct DefaultCarrierProducerContainer::Lifetime
{
  std::mutex mutex;
  DefaultCarrierProducerContainer* container;
};

DefaultCarrierProducerContainer::DefaultCarrierProducerContainer(IRemoteSession& session)
  : m_Session(session)
  , m_Lifetime(std::make_shared<Lifetime>())
{
  m_Lifetime->container = this;
}

DefaultCarrierProducerContainer::~DefaultCarrierProducerContainer()
{
  {
    std::lock_guard<std::mutex> lock(m_Lifetime->mutex);
    m_Lifetime->container = nullptr;
  }
  for (size_t index = EntryCount; index-- > 0;)
    m_Entries[index] = Entry();
}

std::unique_ptr<CarrierProducerContainer>
DefaultCarrierProducerContainer::CreateDefaultCarrierProducerContainer(IRemoteSession& session)
{
  return std::make_unique<DefaultCarrierProducerContainer>(session);
}

DefaultCarrierProducerContainer::Entry* DefaultCarrierProducerContainer::FindEntry(kxhelper::CarrierType type,
                                                                                   const wchar_t* operation)
{
  const uint32_t index = static_cast<uint32_t>(type);
  if (index < EntryCount)
    return &m_Entries[index];
  kxhelper::LogF(200, L"CarrierProducerContainer[%1%]::%2%: carrier %3% cannot be produced",
                 m_Session.GetRemoteSessionNumber(), operation, index);
  return nullptr;
}

void DefaultCarrierProducerContainer::RequestNewCarrier(kxhelper::CarrierType type, bool activePartner,
                                                        const RequestHandler& handler)
{
  const uint64_t number = m_Session.GetRemoteSessionNumber();
  Entry* entry = FindEntry(type, L"RequestNewCarrier");
  if (entry && entry->producer)
  {
    kxhelper::LogF(200, L"CarrierProducerContainer[%1%]::RequestNewCarrier: duplicate request for carrier %2%", number,
                   static_cast<uint32_t>(type));
    return;
  }

  boost::shared_ptr<CarrierProducer> producer;
  if (entry)
  {
    try
    {
      producer = CreateCarrierProducer(type, activePartner);
    }
    catch (const boost::system::system_error& error)
    {
      kxhelper::LogF(300, L"CarrierProducerContainer[%1%]::RequestNewCarrier%2%", number, error.what());
    }
  }
  if (producer)
  {
    kxhelper::LogF(
        70, L"CarrierProducerContainer[%1%]::RequestNewCarrier: Request new %2% carrier to %3% activePartner:%4%",
        number, kxhelper::CarrierTypeToString(type), m_Session.GetClientID(), activePartner ? 1 : 0);
    entry->producer = producer;
    entry->handler = handler;
    return;
  }
  handler(type, boost::shared_ptr<ICarrier>(), NoOpCarrierActivator());
}

boost::shared_ptr<CarrierProducer> DefaultCarrierProducerContainer::CreateCarrierProducer(kxhelper::CarrierType type,
                                                                                          bool)
{
  kxhelper::LogF(200, L"CarrierContainer::CreateCarrierProducer: carrier %1% cannot be requested",
                 static_cast<uint32_t>(type));
  return boost::shared_ptr<CarrierProducer>();
}

void DefaultCarrierProducerContainer::PassCmdToCarrierProducer(const kxhelper::CCommand&,
                                                               const boost::shared_ptr<IRemoteSession>&)
{
}

boost::shared_ptr<IRemoteSession> DefaultCarrierProducerContainer::LockSession() const
{
  return m_Session.weak_from_this().lock();
}

CarrierProducer::ResultCallback DefaultCarrierProducerContainer::MakeResultCallback()
{
  const std::weak_ptr<Lifetime> weakLifetime = m_Lifetime;
  return [weakLifetime](const CarrierProducer::ProductionResult& result) {
    const std::shared_ptr<Lifetime> lifetime = weakLifetime.lock();
    if (!lifetime)
      return;
    DefaultCarrierProducerContainer* container = nullptr;
    boost::shared_ptr<IRemoteSession> session;
    {
      std::lock_guard<std::mutex> lock(lifetime->mutex);
      container = lifetime->container;
      if (container)
        session = container->LockSession();
    }
    // The session owns the container: while it is held, so is the container. The lock is not
    // held any more, as releasing the session may end it and its container.
    if (session)
      container->OnCarrierProduced(result);
    else
      kxhelper::LogF(200, L"CarrierProducerContainer::OnCarrierProduced: no session for carrier %1%, result dropped",
                     static_cast<uint32_t>(result.type));
  };
}

void DefaultCarrierProducerContainer::OnCarrierProduced(const CarrierProducer::ProductionResult& result)
{
  const boost::shared_ptr<IRemoteSession> session = LockSession();
  if (!session)
  {
    kxhelper::LogF(200, L"CarrierProducerContainer::OnCarrierProduced: no session for carrier %1%, result dropped",
                   static_cast<uint32_t>(result.type));
    return;
  }
  // The session keeps its container alive while the posted step waits.
  session->GetStrand().Post([this, session, result]() { HandleProductionResult(result); });
}

void DefaultCarrierProducerContainer::HandleProductionResult(const CarrierProducer::ProductionResult& result)
{
  Entry* entry = FindEntry(result.type, L"HandleProductionResult");
  if (!entry)
    return;
  Entry taken;
  std::swap(taken, *entry);
  if (taken.handler)
    taken.handler(result.type, result.carrier, result.activator);
  if (taken.producer)
    taken.producer->StopOnce();
}

void DefaultCarrierProducerContainer::PostCmdToCarrierProducer(const kxhelper::CCommand& command)
{
  const boost::shared_ptr<IRemoteSession> session = LockSession();
  if (!session)
  {
    kxhelper::LogF(200, L"CarrierProducerContainer::PostCmdToCarrierProducer: no session, command %1% dropped",
                   command.type);
    return;
  }
  const kxhelper::CCommand copy(command);
  session->GetStrand().Dispatch([this, session, copy]() { PassCmdToCarrierProducer(copy, session); });
}

void DefaultCarrierProducerContainer::StopAllProducers()
{
  for (Entry& entry : m_Entries)
    if (entry.producer)
      entry.producer->StopOnce();
}

boost::shared_ptr<CarrierProducer> DefaultCarrierProducerContainer::GetCarrierProducerEntry(kxhelper::CarrierType type)
{
  Entry* entry = FindEntry(type, L"GetCarrierProducerEntry");
  if (!entry)
    return boost::shared_ptr<CarrierProducer>();
  if (!entry->producer)
    m_Session.AddCarrier(type, false);
  return entry->producer;
}

bool DefaultCarrierProducerContainer::HasPendingRequest(kxhelper::CarrierType type) const
{
  const uint32_t index = static_cast<uint32_t>(type);
  return index < EntryCount && m_Entries[index].producer;
}

} // namespace kxdadivor
