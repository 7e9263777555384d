#include "Core/Network/DadiVor/RemoteSession/RemoteSession.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/RandomNumber.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionInfo.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxdadivor
{

namespace RemoteSessionDetail
{

// The connection type a UDP connection reports.
constexpr uint32_t UdpConnectionType = 6;
constexpr uint16_t CmdDisconnectSwitchedToUdp = 41;

struct BandwidthCallbackHolder
{
  std::mutex mutex;
  RemoteSession::BandwidthResultCallback callback;
};

BandwidthCallbackHolder& TheBandwidthCallback()
{
  static BandwidthCallbackHolder* holder = new BandwidthCallbackHolder;
  return *holder;
}

bool IsLossy(const kxhelper::CCommand& command)
{
  return command.IsQueueBitSet();
}

bool IsEnding(const boost::shared_ptr<ICarrier>& carrier)
{
  const Carrier* base = dynamic_cast<const Carrier*>(carrier.get());
  return base && base->IsEnding();
}

bool IsPhysical(kxhelper::CarrierType type)
{
  return type >= kxhelper::CarrierType::None && type <= kxhelper::CarrierType::UdpToRouter;
}

} // namespace RemoteSessionDetail

using namespace RemoteSessionDetail;

// ---- creation and identity ----

boost::shared_ptr<IRemoteSession> RemoteSession::CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                                     SessionType type,
                                                                     const InternalStateFactory& factory)
{
  return Create(connection, Dir_Outgoing, &type, factory, RemoteSessionCarrierFactory::GetInstalled());
}

boost::shared_ptr<IRemoteSession> RemoteSession::CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                                     const InternalStateFactory& factory)
{
  return Create(connection, Dir_Incoming, nullptr, factory, RemoteSessionCarrierFactory::GetInstalled());
}

boost::shared_ptr<IRemoteSession> RemoteSession::CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                                     SessionType type,
                                                                     const InternalStateFactory& factory,
                                                                     const RemoteSessionCarrierFactory& carrierFactory)
{
  return Create(connection, Dir_Outgoing, &type, factory, carrierFactory);
}

boost::shared_ptr<IRemoteSession> RemoteSession::CreateRemoteSession(const boost::shared_ptr<IConnection>& connection,
                                                                     const InternalStateFactory& factory,
                                                                     const RemoteSessionCarrierFactory& carrierFactory)
{
  return Create(connection, Dir_Incoming, nullptr, factory, carrierFactory);
}

boost::shared_ptr<IRemoteSession> RemoteSession::Create(const boost::shared_ptr<IConnection>& connection,
                                                        Direction direction, const SessionType* type,
                                                        const InternalStateFactory& factory,
                                                        const RemoteSessionCarrierFactory& carrierFactory)
{
  const boost::shared_ptr<RemoteSession> session =
      boost::make_shared<RemoteSession>(direction, factory, carrierFactory);
  session->AttachFirstCarrier(connection);
  if (type)
    session->setSessionType(*type);
  RemoteSessionManager::AddRemoteSession(session);
  return session;
}

void RemoteSession::SetBandwidthResultCallback(const BandwidthResultCallback& callback)
{
  BandwidthCallbackHolder& holder = TheBandwidthCallback();
  std::lock_guard<std::mutex> lock(holder.mutex);
  holder.callback = callback;
}

RemoteSession::RemoteSession(Direction direction, const InternalStateFactory& factory,
                             const RemoteSessionCarrierFactory& carrierFactory)
  : m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
  , m_CommandHandler(factory.CreateCommandHandler(*this))
  , m_CarrierProducers(factory.CreateCarrierProducers(*this))
  , m_RemoteSessionNumber(RemoteSessionManager::NextRemoteSessionNumber())
  , m_CreationTick(static_cast<uint32_t>(kxhelper::GetTickCountMs()))
  , m_CarrierFactory(carrierFactory)
  , m_CarrierContainer(carrierFactory.CreateCarrierContainer(*this))
  , m_Direction(direction)
  , m_Identification(boost::make_shared<const Identification>(Identification{}))
{
  RemoteSessionManager::CountSessionCreated();
  RemoteSessionManager::CountSessionType(SessionType_Unknown);
  RemoteSessionManager::CountDirection(direction);
  std::lock_guard<std::mutex> lock(m_ResultMutex);
  for (uint32_t i = 0; i < m_BandwidthResults.size(); ++i)
  {
    m_BandwidthResults[i] = BandwidthTestResult();
    m_BandwidthResults[i].testType = i;
  }
}

RemoteSession::~RemoteSession()
{
  if (m_Direction == Dir_Incoming && GetSessionType() == SessionType_KeepAliveConnection)
  {
    if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
      statistics->KeepAliveEnded();
    kxhelper::LogF(100, L"RemoteSession[%1%]::~RemoteSession(): KeepAlive Session ended. ClientID: %2%",
                   m_RemoteSessionNumber, GetClientID());
  }
  // Sends still held back never reach a carrier now; their senders learn it.
  for (const PendingSend& pending : m_PendingSends)
    PostCompletions(pending.handler, pending.ackHandler, error::make_error_code(error::remote_session_already_ending));
  m_PendingSends.clear();
  const int64_t count = RemoteSessionManager::CountSessionDestroyed();
  RemoteSessionManager::UncountSessionType(GetSessionType());
  RemoteSessionManager::UncountDirection(m_Direction);
  RemoteSessionManager::NotifyRemoteSessionDestroyed(count);
}

void RemoteSession::AttachFirstCarrier(const boost::shared_ptr<IConnection>& connection)
{
  const kxhelper::CarrierType type =
      connection->GetType() == UdpConnectionType ? kxhelper::CarrierType::UdpToPartner : kxhelper::CarrierType::Router;
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const boost::shared_ptr<Carrier> carrier =
      m_CarrierFactory.CreateCarrier(connection, self, GetReceiveBufferSize(), type);
  if (type == kxhelper::CarrierType::Router)
    carrier->Activate();
  m_CarrierContainer->Add(carrier);
  m_Strand->Post([self, type]() { self->m_CarrierContainer->SetPrimaryCarrier(type, [](bool) {}); });
  carrier->UpdateRemoteAddress(connection->GetRemoteAddress());
}

boost::shared_ptr<RemoteSession> RemoteSession::SharedThis()
{
  return boost::static_pointer_cast<RemoteSession>(shared_from_this());
}

void RemoteSession::RunOnStrand(std::function<void()>&& work, bool post)
{
  if (post)
    m_Strand->Post(std::move(work));
  else
    m_Strand->Dispatch(std::move(work));
}

void RemoteSession::setClientID(uint32_t clientID)
{
  uint32_t current = m_ClientID;
  if (clientID != 0 && (current == 0 || current == clientID) && m_ClientID.compare_exchange_strong(current, clientID))
  {
    const boost::shared_ptr<RemoteSession> self = SharedThis();
    RemoteSessionManager::UpdateRemoteSessionMap(*self, clientID);
    return;
  }
  kxhelper::LogF(300, L"RemoteSession[%1%]::setClientID(): trying to set ClientID from %2% to %3%, IP %4%",
                 m_RemoteSessionNumber, current, clientID, GetRemoteAddress(kxhelper::CarrierType::Router));
}

void RemoteSession::setSessionType(SessionType type)
{
  uint64_t current = SessionType_Unknown;
  if (type != SessionType_Unknown && m_SessionType.compare_exchange_strong(current, type))
  {
    RemoteSessionManager::UncountSessionType(SessionType_Unknown);
    RemoteSessionManager::CountSessionType(type);
    const uint32_t size = GetReceiveBufferSize();
    for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
      if (Carrier* base = dynamic_cast<Carrier*>(carrier.get()))
        base->SetReadChunkSize(size);
    return;
  }
  kxhelper::LogF(300, L"RemoteSession[%1%]::setSessionType(): Try to set session type from %2% to %3%, ClientID %4%",
                 m_RemoteSessionNumber, SessionTypeToString(current), SessionTypeToString(type), GetClientID());
}

IRemoteSession::Identification RemoteSession::GetIdentification() const
{
  return *boost::atomic_load(&m_Identification);
}

void RemoteSession::SetIdentification(const Identification& identification)
{
  boost::atomic_store(&m_Identification, boost::make_shared<const Identification>(identification));
}

std::pair<uint32_t, uint16_t> RemoteSession::GetSessionID() const
{
  std::lock_guard<std::mutex> lock(m_SessionIDMutex);
  return {m_SessionID, m_ReconnectCheck};
}

void RemoteSession::SetSessionID(uint32_t sessionID, uint16_t reconnectCheck)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  {
    std::lock_guard<std::mutex> lock(m_SessionIDMutex);
    m_SessionID = sessionID;
    m_ReconnectCheck = reconnectCheck;
  }
  RemoteSessionManager::UpdateRemoteSessionMap(*self, RemoteSessionManager::SessionIDKey{sessionID});
}

std::pair<uint32_t, uint16_t> RemoteSession::GetOrCreateSessionID()
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  std::pair<uint32_t, uint16_t> id;
  {
    std::lock_guard<std::mutex> lock(m_SessionIDMutex);
    if (m_SessionID == 0)
    {
      m_SessionID = RemoteSessionManager::NextSessionID();
      m_ReconnectCheck = static_cast<uint16_t>(kxhelper::GetRandomNumber(0, 0xFFFE));
    }
    id = {m_SessionID, m_ReconnectCheck};
  }
  RemoteSessionManager::UpdateRemoteSessionMap(*self, RemoteSessionManager::SessionIDKey{id.first});
  return id;
}

uint32_t RemoteSession::GetReceiveBufferSize() const
{
  switch (GetSessionType())
  {
  case SessionType_MainKeepAliveConnection:
  case SessionType_KeepAliveConnection:
    return m_Direction == Dir_Incoming ? 1024 : 65536;
  case SessionType_Unknown:
    return 1024;
  case SessionType_RoutingSession:
    return 65536;
  default:
    return 8192;
  }
}

boost::shared_ptr<void> RemoteSession::GetAttachedObject() const
{
  return boost::atomic_load(&m_AttachedObject);
}

void RemoteSession::SetAttachedObject(const boost::shared_ptr<void>& object)
{
  boost::atomic_store(&m_AttachedObject, object);
}

void RemoteSession::SetBandwithEstimatorResult(const BandwidthTestResult& result)
{
  if (result.testType > 2)
  {
    kxhelper::LogF(300, L"RemoteSession[%1%]::SetBandwithEstimatorResult(): unexpected test type %2%",
                   m_RemoteSessionNumber, result.testType);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_ResultMutex);
    m_BandwidthResults[result.testType] = result;
  }
  BandwidthResultCallback callback;
  {
    BandwidthCallbackHolder& holder = TheBandwidthCallback();
    std::lock_guard<std::mutex> lock(holder.mutex);
    callback = holder.callback;
  }
  if (callback)
    callback(SharedThis());
  else
    kxhelper::LogF(300, L"RemoteSession[%1%]::SetBandwithEstimatorResult(): Callback not set", m_RemoteSessionNumber);
}

BandwidthTestResult RemoteSession::GetBandwithEstimatorResult(uint32_t testType) const
{
  std::lock_guard<std::mutex> lock(m_ResultMutex);
  if (testType >= m_BandwidthResults.size())
  {
    BandwidthTestResult none;
    none.testType = testType;
    return none;
  }
  return m_BandwidthResults[testType];
}

// ---- received commands ----

void RemoteSession::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType)
{
  DispatchReceivedCommand(*m_CommandHandler, command, carrierType);
}

// ---- sending ----

void RemoteSession::SendCmd(const kxhelper::CCommand& command, const SendHandler& handler,
                            const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandPtr copy = boost::make_shared<kxhelper::CCommand>(command);
  RunOnStrand([self, copy, handler, ackHandler,
               carrierType]() { self->SendCmdInternal(copy, handler, ackHandler, carrierType); },
              false);
}

void RemoteSession::SendCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                            kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandPtr moved = boost::make_shared<kxhelper::CCommand>(std::move(command));
  RunOnStrand([self, moved, handler, ackHandler,
               carrierType]() { self->SendCmdInternal(moved, handler, ackHandler, carrierType); },
              false);
}

void RemoteSession::PostCmd(const kxhelper::CCommand& command, const SendHandler& handler,
                            const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandPtr copy = boost::make_shared<kxhelper::CCommand>(command);
  RunOnStrand([self, copy, handler, ackHandler,
               carrierType]() { self->SendCmdInternal(copy, handler, ackHandler, carrierType); },
              true);
}

void RemoteSession::PostCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                            kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandPtr moved = boost::make_shared<kxhelper::CCommand>(std::move(command));
  RunOnStrand([self, moved, handler, ackHandler,
               carrierType]() { self->SendCmdInternal(moved, handler, ackHandler, carrierType); },
              true);
}

void RemoteSession::SendCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                             const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandsPtr copy = boost::make_shared<std::vector<kxhelper::CCommand>>(commands);
  RunOnStrand([self, copy, handler, ackHandler,
               carrierType]() { self->SendCmdsInternal(copy, handler, ackHandler, carrierType); },
              false);
}

void RemoteSession::SendCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                             const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandsPtr moved = boost::make_shared<std::vector<kxhelper::CCommand>>(std::move(commands));
  RunOnStrand([self, moved, handler, ackHandler,
               carrierType]() { self->SendCmdsInternal(moved, handler, ackHandler, carrierType); },
              false);
}

void RemoteSession::PostCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                             const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandsPtr moved = boost::make_shared<std::vector<kxhelper::CCommand>>(std::move(commands));
  RunOnStrand([self, moved, handler, ackHandler,
               carrierType]() { self->SendCmdsInternal(moved, handler, ackHandler, carrierType); },
              true);
}

void RemoteSession::PostCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                             const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  const CommandsPtr copy = boost::make_shared<std::vector<kxhelper::CCommand>>(commands);
  RunOnStrand([self, copy, handler, ackHandler,
               carrierType]() { self->SendCmdsInternal(copy, handler, ackHandler, carrierType); },
              true);
}

void RemoteSession::SendCmdInternal(const CommandPtr& command, const SendHandler& handler,
                                    const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  kxhelper::CarrierType resolved = carrierType;
  if (carrierType == kxhelper::CarrierType::BestCarrier)
    resolved = IsLossy(*command) ? kxhelper::CarrierType::PreferLossy : kxhelper::CarrierType::PrimaryCarrier;
  boost::shared_ptr<ICarrier> carrier;
  try
  {
    carrier = GetCarrierForSending(resolved);
  }
  catch (const CarrierTransistioningException&)
  {
    HoldBack(boost::make_shared<std::vector<kxhelper::CCommand>>(1, std::move(*command)), handler, ackHandler,
             carrierType);
    return;
  }
  if (!carrier)
  {
    HandleMissingCarrier(handler, ackHandler, resolved);
    return;
  }
  if (IsEnding(carrier))
  {
    HoldBack(boost::make_shared<std::vector<kxhelper::CCommand>>(1, std::move(*command)), handler, ackHandler,
             carrierType);
    return;
  }
  if (Carrier* base = dynamic_cast<Carrier*>(carrier.get()))
    base->SendCmd(std::move(*command), handler, ackHandler);
  else
    carrier->SendCmd(*command, handler, ackHandler);
}

void RemoteSession::SendCmdsInternal(const CommandsPtr& commands, const SendHandler& handler,
                                     const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  if (carrierType != kxhelper::CarrierType::BestCarrier)
  {
    // A carrier completes nothing for an empty batch; the sender still learns that it is done.
    if (commands->empty())
      PostCompletions(handler, ackHandler, boost::system::error_code());
    else
      SendGroup(commands, 0, commands->size(), handler, ackHandler, carrierType);
    return;
  }
  if (commands->empty())
  {
    kxhelper::LogF(200,
                   L"RemoteSession::SendCmdsInternal: called with empty cmd vector! handler %1% set, ackHandler %2% "
                   L"set",
                   handler ? L"was" : L"wasn't", ackHandler ? L"was" : L"wasn't");
    PostCompletions(handler, ackHandler, boost::system::error_code());
    return;
  }
  const bool lastLossy = IsLossy(commands->back());
  const auto firstLossy = std::stable_partition(commands->begin(), commands->end(),
                                                [](const kxhelper::CCommand& command) { return !IsLossy(command); });
  const size_t reliableCount = static_cast<size_t>(firstLossy - commands->begin());
  if (reliableCount < commands->size())
    SendGroup(commands, reliableCount, commands->size(), lastLossy ? handler : SendHandler(), SendHandler(),
              kxhelper::CarrierType::PreferLossy);
  if (reliableCount > 0)
    SendGroup(commands, 0, reliableCount, lastLossy ? SendHandler() : handler, ackHandler,
              kxhelper::CarrierType::PrimaryCarrier);
  else if (ackHandler)
    // Lossy commands are never acknowledged; the sender must not wait for an acknowledgement.
    PostCompletion(ackHandler, error::make_error_code(error::ack_handler_needs_v2));
}

void RemoteSession::SendGroup(const CommandsPtr& commands, size_t begin, size_t end, const SendHandler& handler,
                              const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const auto range = [&commands, begin, end]() {
    if (begin == 0 && end == commands->size())
      return commands;
    return boost::make_shared<std::vector<kxhelper::CCommand>>(std::make_move_iterator(commands->begin() + begin),
                                                               std::make_move_iterator(commands->begin() + end));
  };
  boost::shared_ptr<ICarrier> carrier;
  try
  {
    carrier = GetCarrierForSending(carrierType);
  }
  catch (const CarrierTransistioningException&)
  {
    HoldBack(range(), handler, ackHandler, carrierType);
    return;
  }
  if (!carrier)
  {
    HandleMissingCarrier(handler, ackHandler, carrierType);
    return;
  }
  if (IsEnding(carrier))
  {
    HoldBack(range(), handler, ackHandler, carrierType);
    return;
  }
  const CommandsPtr group = range();
  if (Carrier* base = dynamic_cast<Carrier*>(carrier.get()))
  {
    base->SendCmds(std::move(*group), handler, ackHandler);
    return;
  }
  for (size_t i = 0; i < group->size(); ++i)
  {
    const bool last = i + 1 == group->size();
    carrier->SendCmd((*group)[i], last ? handler : SendHandler(), last ? ackHandler : SendHandler());
  }
}

void RemoteSession::HoldBack(const CommandsPtr& commands, const SendHandler& handler, const SendHandler& ackHandler,
                             kxhelper::CarrierType carrierType)
{
  // After the session ended no carrier switch will release them.
  if (m_Finished)
  {
    PostCompletions(handler, ackHandler, error::make_error_code(error::remote_session_already_ending));
    return;
  }
  m_PendingSends.push_back(PendingSend{commands, handler, ackHandler, carrierType});
}

void RemoteSession::HandleMissingCarrier(const SendHandler& handler, const SendHandler& ackHandler,
                                         kxhelper::CarrierType carrierType)
{
  kxhelper::LogF(200, L"RemoteSession[%1%]::HandleMissingCarrier(): Carrier %2% is null!", m_RemoteSessionNumber,
                 kxhelper::CarrierTypeToString(carrierType));
  PostCompletions(handler, ackHandler, error::make_error_code(error::carrier_missing));
}

void RemoteSession::SendPendingCmds()
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand([self]() { self->SendPendingCmdsInternal(); }, false);
}

void RemoteSession::SendPendingCmdsInternal()
{
  std::vector<PendingSend> pending;
  pending.swap(m_PendingSends);
  for (const PendingSend& send : pending)
    SendCmdsInternal(send.commands, send.handler, send.ackHandler, send.carrierType);
}

// ---- carriers ----

boost::shared_ptr<ICarrier> RemoteSession::GetCarrier(kxhelper::CarrierType type) const
{
  if (!IsPhysical(type))
    return boost::shared_ptr<ICarrier>();
  return m_CarrierContainer->GetCarrier(type);
}

boost::shared_ptr<ICarrier> RemoteSession::GetCarrierForSending(kxhelper::CarrierType type)
{
  if (type < kxhelper::CarrierType::PrimaryCarrier && !IsPhysical(type))
    return boost::shared_ptr<ICarrier>();
  return m_CarrierContainer->SelectCarrier(type);
}

boost::shared_ptr<ICarrier> RemoteSession::GetCarrierIfStable(kxhelper::CarrierType type)
{
  try
  {
    return GetCarrierForSending(type);
  }
  catch (const CarrierTransistioningException&)
  {
    return boost::shared_ptr<ICarrier>();
  }
}

boost::shared_ptr<Carrier> RemoteSession::GetCarrierBase(kxhelper::CarrierType type) const
{
  return boost::dynamic_pointer_cast<Carrier>(GetCarrier(type));
}

std::vector<boost::shared_ptr<Carrier>> RemoteSession::GetCarriersNotEnding() const
{
  std::vector<boost::shared_ptr<Carrier>> carriers;
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
  {
    const boost::shared_ptr<Carrier> base = boost::dynamic_pointer_cast<Carrier>(carrier);
    if (base && !base->IsEnding())
      carriers.push_back(base);
  }
  return carriers;
}

uint32_t RemoteSession::CountActiveCarriers() const
{
  uint32_t count = 0;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    if (carrier->IsTransportReady())
      ++count;
  return count;
}

void RemoteSession::AddCarrier(kxhelper::CarrierType type, bool activePartner)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand([self, type, activePartner]() { self->AddCarrierInternal(type, activePartner); }, false);
}

void RemoteSession::AddCarrierInternal(kxhelper::CarrierType type, bool activePartner)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  m_CarrierProducers->RequestNewCarrier(type, activePartner,
                                        [self](kxhelper::CarrierType produced,
                                               const boost::shared_ptr<ICarrier>& carrier,
                                               const CarrierProducerContainer::Continuation& next) {
                                          self->m_Strand->DispatchCopy([self, produced, carrier, next]() {
                                            self->AddRequestedCarrier(produced, carrier, next);
                                          });
                                        });
}

void RemoteSession::AddRequestedCarrier(
    kxhelper::CarrierType type, const boost::shared_ptr<ICarrier>& carrier,
    const std::function<void(const boost::shared_ptr<ICarrier>&, ICarrierContainer&)>& next)
{
  if (!carrier)
  {
    kxhelper::LogF(200, L"RemoteSession[%1%]::AddRequestedCarrier(): request carrier %2% failed!",
                   m_RemoteSessionNumber, kxhelper::CarrierTypeToString(type));
    return;
  }
  m_CarrierContainer->Add(carrier);
  // Producers always give a continuation (the activation); without one the carrier only joins.
  if (next)
    next(carrier, *m_CarrierContainer);
}

void RemoteSession::CarrierEnded(kxhelper::CarrierType carrierType,
                                 const boost::shared_ptr<CarrierDeactivationState>& state, bool forced)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand([self, carrierType, state, forced]() { self->CarrierEndedInternal(carrierType, state, forced); }, false);
}

void RemoteSession::CarrierEndedInternal(kxhelper::CarrierType type,
                                         const boost::shared_ptr<CarrierDeactivationState>& state, bool forced)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  m_CarrierContainer->Remove(type, state, [self, forced](const boost::shared_ptr<ICarrier>& removed) {
    self->CarrierRemoved(removed, forced);
  });
}

void RemoteSession::CarrierRemoved(const boost::shared_ptr<ICarrier>& removed, bool forced)
{
  // The carriers ended below report their ends too; the session ends once.
  if (m_Finished || CountActiveCarriers() > 0)
    return;
  m_Finished = true;
  EndCarriersInternal(true);
  m_CarrierContainer->Shutdown();
  m_CommandHandler->CancelTimers();
  m_CommandHandler->RemoteSessionEnded(removed, forced);
  Finish();
}

void RemoteSession::Finish()
{
  m_Finished = true;
  RemoteSessionManager::RemoveRemoteSession(*this);
  if (!m_ProducersStopped.exchange(true))
    m_CarrierProducers->StopAllProducers();
  std::vector<PendingSend> pending;
  pending.swap(m_PendingSends);
  for (const PendingSend& send : pending)
    PostCompletions(send.handler, send.ackHandler, error::make_error_code(error::remote_session_already_ending));
}

void RemoteSession::EndCarriers(bool forced)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand([self, forced]() { self->EndCarriersInternal(forced); }, false);
}

void RemoteSession::EndCarriersInternal(bool forced)
{
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
    if (!IsEnding(carrier))
      carrier->EndCarrier(forced, boost::shared_ptr<IConnection>());
}

void RemoteSession::DisconnectAndEndSession(int32_t reason)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand([self, reason]() { self->DisconnectAndEndSessionInternal(reason); }, false);
}

void RemoteSession::DisconnectAndEndSessionInternal(int32_t reason)
{
  const std::vector<boost::shared_ptr<Carrier>> carriers = GetCarriersNotEnding();
  if (carriers.empty())
  {
    kxhelper::LogF(70, L"RemoteSession[%1%]::DisconnectAndEndSessionInternal: no carriers", m_RemoteSessionNumber);
    Finish();
    return;
  }
  for (const boost::shared_ptr<Carrier>& carrier : carriers)
    carrier->StopCarrier(static_cast<uint32_t>(reason));
}

void RemoteSession::SetAllowedCarrierType(kxhelper::CarrierType type)
{
  m_CarrierContainer->SetForcedCarrierType(type);
}

bool RemoteSession::IsCarrierTypeAllowed(kxhelper::CarrierType type) const
{
  return m_CarrierContainer->IsCarrierTypeAllowed(type);
}

bool RemoteSession::HasActiveCarrier(kxhelper::CarrierType type) const
{
  const boost::shared_ptr<ICarrier> carrier = GetCarrier(type);
  return carrier && !IsEnding(carrier);
}

kxhelper::CarrierType RemoteSession::GetPrimaryCarrierType() const
{
  return m_CarrierContainer->GetPrimaryCarrierType();
}

kxhelper::CarrierType RemoteSession::GetPassiveCarrierType() const
{
  return GetPrimaryCarrierType() == kxhelper::CarrierType::Router ? kxhelper::CarrierType::UdpToPartner
                                                                  : kxhelper::CarrierType::Router;
}

void RemoteSession::ForceDefaultCarrier()
{
  m_CarrierContainer->ForceCarrier(
      kxhelper::CarrierType::Router, [](bool) {}, boost::shared_ptr<CarrierDeactivationState>());
}

void RemoteSession::RequestRouterCarrier(const std::function<void(bool)>& callback)
{
  m_CarrierContainer->SwitchCarrier(kxhelper::CarrierType::Router, callback);
}

uint32_t RemoteSession::GetCarrierConnectionType() const
{
  const boost::shared_ptr<ICarrier> router = GetCarrier(kxhelper::CarrierType::Router);
  return router ? router->GetType() : 0;
}

uint64_t RemoteSession::GetConnectionCount() const
{
  uint64_t count = 0;
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
    if (const Carrier* base = dynamic_cast<const Carrier*>(carrier.get()))
      count += base->GetConnectionCount();
  return count;
}

bool RemoteSession::AreAllCarriersStopping() const
{
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
  {
    const Carrier* base = dynamic_cast<const Carrier*>(carrier.get());
    if (base && !base->IsEnding() && !base->IsStopping())
      return false;
  }
  return true;
}

bool RemoteSession::IsRouterCarrierEnding() const
{
  const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router);
  return !router || router->IsEnding();
}

boost::asio::ip::address RemoteSession::GetRemoteAddress(kxhelper::CarrierType carrierType) const
{
  if (const boost::shared_ptr<Carrier> carrier = GetCarrierBase(carrierType))
    return carrier->GetRemoteAddress();
  if (IsPhysical(carrierType))
    if (const boost::shared_ptr<CarrierDeactivationState> state = m_CarrierContainer->GetDeactivationState(carrierType))
      return state->GetRemoteAddress();
  return boost::asio::ip::address();
}

void RemoteSession::ChangeRouterAddress(const boost::asio::ip::address& address)
{
  // The carrier takes it on the strand when it differs, it is not ending and the handler agrees.
  if (const boost::shared_ptr<ICarrier> router = GetCarrier(kxhelper::CarrierType::Router))
    router->UpdateRemoteAddress(address);
}

std::wstring RemoteSession::GetRouterConnectionText() const
{
  const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router);
  const boost::shared_ptr<IConnection> connection = router ? router->GetFirstConnection() : nullptr;
  if (!connection)
    return std::wstring();
  boost::system::error_code error;
  const std::wstring text = kxstd::Utf8ToWide(connection->GetRemoteHost(), error);
  return error ? std::wstring() : text;
}

std::wstring RemoteSession::GetConnectionType() const
{
  const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router);
  if (!router)
    return std::wstring();
  switch (router->GetType())
  {
  case ICarrier::Type_Tcp:
    return router->GetCarrierProtocol() == CarrierTransport::Port443 ? RemoteSessionManager::Port443Text()
                                                                     : RemoteSessionManager::TcpText();
  case ICarrier::Type_Http:
    return router->GetCarrierProtocol() == CarrierTransport::HttpFast ? RemoteSessionManager::HttpFastText()
                                                                      : RemoteSessionManager::HttpText();
  default:
    kxhelper::LogF(400, L"RemoteSession[%1%]::GetConnectionType(): unknown type", m_RemoteSessionNumber);
    return std::wstring();
  }
}

uint32_t RemoteSession::GetPrimaryIpVersion() const
{
  const kxhelper::CarrierType primary = GetPrimaryCarrierType();
  if (!IsPhysical(primary))
    return 0;
  const boost::shared_ptr<Carrier> carrier = GetCarrierBase(primary);
  return carrier ? carrier->GetIPVersion() : 0;
}

void RemoteSession::CloseCarriersWithText(const std::string& text)
{
  const boost::shared_ptr<RemoteSession> self = SharedThis();
  RunOnStrand(
      [self, text]() {
        for (const boost::shared_ptr<Carrier>& carrier : self->GetCarriersNotEnding())
          carrier->CloseWithReasonText(text);
      },
      true);
}

void RemoteSession::ProcessProducerCommand(const kxhelper::CCommand& command)
{
  m_CarrierProducers->PostCmdToCarrierProducer(command);
}

void RemoteSession::NotifyProducersSwitchedToUdp()
{
  ProcessProducerCommand(kxhelper::CCommand(CmdDisconnectSwitchedToUdp));
}

void RemoteSession::ProcessCarrierSwitch(const kxhelper::CCommand& command)
{
  m_CarrierContainer->ProcessCarrierSwitch(command.GetData(), command.GetData() ? command.length : 0);
}

void RemoteSession::ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type)
{
  m_CarrierContainer->ProcessRemoteDeactivationState(command, type);
}

void RemoteSession::SetCongestionReportTarget(const boost::weak_ptr<IRemoteSession>& target)
{
  boost::weak_ptr<IRemoteSender> sender;
  if (const boost::shared_ptr<IRemoteSession> session = target.lock())
    sender = boost::shared_ptr<IRemoteSender>(session);
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
    if (Carrier* base = dynamic_cast<Carrier*>(carrier.get()))
      base->SetCongestionListener(sender);
}

void RemoteSession::ResetCongestionReportTarget()
{
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
    if (Carrier* base = dynamic_cast<Carrier*>(carrier.get()))
      base->ResetCongestionListener();
}

// ---- what ended carriers left behind ----

uint32_t RemoteSession::GetDeactivationValue(kxhelper::CarrierType type) const
{
  if (!IsPhysical(type))
    return 0;
  const boost::shared_ptr<CarrierDeactivationState> state = m_CarrierContainer->GetDeactivationState(type);
  return state ? state->GetEndSessionReason() : 0;
}

bool RemoteSession::HasDeactivationValue(uint32_t value) const
{
  for (const boost::shared_ptr<CarrierDeactivationState>& state : m_CarrierContainer->GetDeactivationStates())
    if (state && state->GetEndSessionReason() == value)
      return true;
  return false;
}

std::pair<bool, uint32_t> RemoteSession::GetCarrierMetric(kxhelper::CarrierType type) const
{
  const bool routerShorter = GetCarrierActiveSeconds(kxhelper::CarrierType::Router) <
                             GetCarrierActiveSeconds(kxhelper::CarrierType::UdpToPartner);
  const bool forPrimary = type == kxhelper::CarrierType::PrimaryCarrier;
  const kxhelper::CarrierType chosen =
      routerShorter == forPrimary ? kxhelper::CarrierType::UdpToPartner : kxhelper::CarrierType::Router;
  // The connection flags: 4 over a port-443 connection.
  if (const boost::shared_ptr<Carrier> carrier = GetCarrierBase(chosen))
    return {true, carrier->GetCarrierProtocol() == CarrierTransport::Port443 ? 4u : 0u};
  if (const boost::shared_ptr<CarrierDeactivationState> state = m_CarrierContainer->GetDeactivationState(chosen))
    if (state->GetTransport())
      return {true, *state->GetTransport() == CarrierTransport::Port443 ? 4u : 0u};
  return {false, 0};
}

uint32_t RemoteSession::GetRouterDeactivationValue() const
{
  if (const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router))
    return router->GetQueueStatistics().deactivationValue;
  const boost::shared_ptr<CarrierDeactivationState> state =
      m_CarrierContainer->GetDeactivationState(kxhelper::CarrierType::Router);
  return state ? state->GetReconnectCount() : 0;
}

bool RemoteSession::IsRouterCarrierFinishing() const
{
  if (const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router))
    return router->IsEndSessionSent() || router->IsEndSessionReceived();
  const boost::shared_ptr<CarrierDeactivationState> state =
      m_CarrierContainer->GetDeactivationState(kxhelper::CarrierType::Router);
  if (!state)
    return false;
  return state->GetShutdownGracefully() || state->GetEndSessionReason() != 0;
}

bool RemoteSession::IsDeactivationComplete() const
{
  for (const boost::shared_ptr<CarrierDeactivationState>& state : m_CarrierContainer->GetDeactivationStates())
    if (state && state->GetSupportsEndSession() && !state->GetShutdownGracefully())
      return false;
  for (const boost::shared_ptr<ICarrier>& carrier : m_CarrierContainer->GetCarriers())
    if (!IsEnding(carrier))
      return false;
  return true;
}

bool RemoteSession::IsUdpToPartnerDeactivated() const
{
  const boost::shared_ptr<CarrierDeactivationState> state =
      m_CarrierContainer->GetDeactivationState(kxhelper::CarrierType::UdpToPartner);
  return state && state->GetEndCause() == 1;
}

uint32_t RemoteSession::GetCarrierActiveSeconds(kxhelper::CarrierType type) const
{
  return IsPhysical(type) ? m_CarrierContainer->GetCarrierActiveSeconds(type) : 0;
}

uint32_t RemoteSession::GetContainerCounter() const
{
  return m_CarrierContainer->GetUdpToPartnerReestablishCount();
}

uint32_t RemoteSession::GetUdpToRouterState() const
{
  if (GetCarrier(kxhelper::CarrierType::UdpToRouter))
    return 2;
  const boost::shared_ptr<CarrierDeactivationState> state =
      m_CarrierContainer->GetDeactivationState(kxhelper::CarrierType::UdpToRouter);
  if (!state)
    return 0;
  return state->GetEndCause() == 1 ? 1 : 2;
}

// ---- traffic ----

void RemoteSession::UpdateTransferRates()
{
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    carrier->UpdateRates();
}

CarrierConnectionStatistics RemoteSession::GetConnectionStatistics() const
{
  CarrierConnectionStatistics sum;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
  {
    const CarrierConnectionStatistics one = carrier->GetConnectionStatistics();
    sum.bytesReceived += one.bytesReceived;
    sum.bytesSent += one.bytesSent;
    sum.receiveRate += one.receiveRate;
    sum.sendRate += one.sendRate;
  }
  return sum;
}

uint64_t RemoteSession::GetBytesReceived() const
{
  uint64_t sum = 0;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    sum += carrier->GetBytesReceived();
  return sum;
}

uint64_t RemoteSession::GetBytesSent() const
{
  uint64_t sum = 0;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    sum += carrier->GetBytesSent();
  return sum;
}

uint64_t RemoteSession::GetReceiveRate() const
{
  uint64_t sum = 0;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    sum += carrier->GetReceiveRate();
  return sum;
}

uint64_t RemoteSession::GetSendRate() const
{
  uint64_t sum = 0;
  for (const boost::shared_ptr<Carrier>& carrier : GetCarriersNotEnding())
    sum += carrier->GetSendRate();
  return sum;
}

void RemoteSession::GetSessionInfo(RemoteSessionInfo& info)
{
  UpdateTransferRates();
  info.remoteSessionNumber = m_RemoteSessionNumber;
  info.sessionType = GetSessionType();
  info.direction = m_Direction;
  info.clientID = GetClientID();
  info.connectionStatistics = GetConnectionStatistics();
  info.bytesReceived = GetBytesReceived();
  info.bytesSent = GetBytesSent();
  info.receiveRate = GetReceiveRate();
  info.sendRate = GetSendRate();
  info.partnerFeatureFlags = GetIdentification()[5];
  info.ageMs = static_cast<uint32_t>(kxhelper::GetTickCountMs()) - m_CreationTick;
  info.routerAddress.clear();
  info.connectionKind = 0;
  info.routerQueues = CarrierQueueStatistics();
  info.routerConnections.clear();
  if (const boost::shared_ptr<Carrier> router = GetCarrierBase(kxhelper::CarrierType::Router))
  {
    info.routerAddress = router->GetRemoteAddress().to_string();
    info.connectionKind = router->GetType();
    info.routerQueues = router->GetQueueStatistics();
    for (const boost::shared_ptr<IConnection>& connection : router->GetConnections())
    {
      ConnectionInfo one;
      connection->GetConnectionInfo(one);
      info.routerConnections.push_back(one);
    }
  }
}

} // namespace kxdadivor
