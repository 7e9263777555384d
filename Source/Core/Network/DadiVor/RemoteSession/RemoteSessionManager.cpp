#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace kxdadivor
{

namespace RemoteSessionManagerDetail
{

constexpr uint32_t SessionCountGauge = 25;
constexpr uint32_t ListSizeGauge = 26;
// One gauge per value, from the first; values beyond the range move none.
struct GaugeRange
{
  uint32_t first;
  uint32_t count;
};
constexpr GaugeRange SessionTypeGauges{27, 7};
constexpr GaugeRange DirectionGauges{34, 3};
constexpr GaugeRange ConnectionKindGauges{37, 4};
constexpr int32_t ClearAllReason = 10;
constexpr uint32_t ClearAllBackstopSeconds = 30;

// Equal client IDs or session IDs keep the order in which they were keyed: the second half of
// each ordered key is a process-wide sequence number taken whenever that key is set.
using OrderedKey = std::pair<uint32_t, uint64_t>;

struct RemoteSessionMapEntry
{
  boost::shared_ptr<IRemoteSession> session;
  uint64_t number;
  OrderedKey clientID;
  OrderedKey sessionID;
};

struct ByNumber
{
};
struct ByClientID
{
};
struct BySessionID
{
};

using RemoteSessionMap = boost::multi_index_container<
    RemoteSessionMapEntry,
    boost::multi_index::indexed_by<
        boost::multi_index::hashed_unique<
            boost::multi_index::tag<ByNumber>,
            boost::multi_index::member<RemoteSessionMapEntry, uint64_t, &RemoteSessionMapEntry::number>>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ByClientID>,
            boost::multi_index::member<RemoteSessionMapEntry, OrderedKey, &RemoteSessionMapEntry::clientID>>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<BySessionID>,
            boost::multi_index::member<RemoteSessionMapEntry, OrderedKey, &RemoteSessionMapEntry::sessionID>>>>;

struct ManagerState
{
  std::mutex mapMutex;
  RemoteSessionMap map;
  uint64_t keySequence = 0;

  std::mutex clearMutex;
  std::condition_variable cleared;
  std::atomic<bool> clearing{false};
  int64_t ignoredCount = 0;
  bool clearTimedOut = false;

  std::mutex timerMutex;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory;

  std::atomic<uint64_t> remoteSessionNumber{0};
  std::atomic<int64_t> sessionCount{0};
  std::atomic<uint32_t> sessionIDCounter{static_cast<uint32_t>(kxhelper::GetTickCountMs() % 90000000u) + 10000000u};

  const std::wstring tcp = L"Tcp";
  const std::wstring http = L"Http";
  const std::wstring port443 = L"Port443";
  const std::wstring httpFast = L"HttpFast";
};

ManagerState& State()
{
  // Never destroyed: sessions may leave the register from their strands while the process ends.
  static ManagerState* state = new ManagerState;
  return *state;
}

void MoveGauge(uint32_t gauge, bool up)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
  {
    if (up)
      statistics->IncreaseGauge(gauge);
    else
      statistics->DecreaseGauge(gauge);
  }
}

void MoveGauge(GaugeRange range, uint64_t value, bool up)
{
  if (value < range.count)
    MoveGauge(range.first + static_cast<uint32_t>(value), up);
}

bool IsSparedByClearAll(const IRemoteSession& session)
{
  return session.GetDirection() == Dir_Outgoing && session.GetSessionType() == SessionType_MainKeepAliveConnection;
}

boost::shared_ptr<IRemoteSession> FindFirstBySessionID(ManagerState& state, uint32_t sessionID,
                                                       const std::function<bool(const IRemoteSession&)>& proof)
{
  if (sessionID == 0)
    return boost::shared_ptr<IRemoteSession>();
  std::lock_guard<std::mutex> lock(state.mapMutex);
  const auto& index = state.map.get<BySessionID>();
  for (auto entry = index.lower_bound(OrderedKey(sessionID, 0));
       entry != index.end() && entry->sessionID.first == sessionID; ++entry)
    if (proof(*entry->session))
      return entry->session;
  return boost::shared_ptr<IRemoteSession>();
}

} // namespace RemoteSessionManagerDetail

using namespace RemoteSessionManagerDetail;

void RemoteSessionManager::AddRemoteSession(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!session)
    return;
  ManagerState& state = State();
  bool inserted = false;
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    const uint64_t clientKey = ++state.keySequence;
    const uint64_t sessionKey = ++state.keySequence;
    inserted = state.map
                   .insert(RemoteSessionMapEntry{session, session->GetRemoteSessionNumber(),
                                                 OrderedKey(session->GetClientID(), clientKey),
                                                 OrderedKey(session->GetSessionID().first, sessionKey)})
                   .second;
  }
  if (inserted)
    MoveGauge(ListSizeGauge, true);
}

void RemoteSessionManager::RemoveRemoteSession(const IRemoteSession& session)
{
  boost::shared_ptr<IRemoteSession> released;
  ManagerState& state = State();
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    auto& index = state.map.get<ByNumber>();
    const auto entry = index.find(session.GetRemoteSessionNumber());
    if (entry == index.end())
      return;
    // Released after the lock: the session's destructor may call back in.
    released = entry->session;
    index.erase(entry);
  }
  MoveGauge(ListSizeGauge, false);
}

void RemoteSessionManager::UpdateRemoteSessionMap(const IRemoteSession& session, uint32_t clientID)
{
  ManagerState& state = State();
  const uint64_t number = session.GetRemoteSessionNumber();
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    auto& index = state.map.get<ByNumber>();
    const auto entry = index.find(number);
    if (entry != index.end())
    {
      const uint64_t key = ++state.keySequence;
      index.modify(entry,
                   [clientID, key](RemoteSessionMapEntry& record) { record.clientID = OrderedKey(clientID, key); });
      return;
    }
  }
  kxhelper::LogF(100, L"RemoteSessionManager::UpdateRemoteSessionMap(): RemoteSession %1% not found", number);
}

void RemoteSessionManager::UpdateRemoteSessionMap(const IRemoteSession& session, SessionIDKey sessionID)
{
  ManagerState& state = State();
  const uint64_t number = session.GetRemoteSessionNumber();
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    auto& index = state.map.get<ByNumber>();
    const auto entry = index.find(number);
    if (entry != index.end())
    {
      const uint64_t key = ++state.keySequence;
      const uint32_t value = sessionID.value;
      index.modify(entry, [value, key](RemoteSessionMapEntry& record) { record.sessionID = OrderedKey(value, key); });
      return;
    }
  }
  kxhelper::LogF(100, L"RemoteSessionManager::UpdateRemoteSessionMap(): RemoteSession %1% not found", number);
}

boost::shared_ptr<IRemoteSession> RemoteSessionManager::FindRemoteSessionBySessionID(uint32_t sessionID,
                                                                                     uint16_t reconnectCheck)
{
  return FindFirstBySessionID(State(), sessionID, [sessionID, reconnectCheck](const IRemoteSession& session) {
    const std::pair<uint32_t, uint16_t> id = session.GetSessionID();
    return id.first == sessionID && id.second == reconnectCheck;
  });
}

boost::shared_ptr<IRemoteSession>
RemoteSessionManager::FindRemoteSessionBySessionID(uint32_t sessionID, const boost::asio::ip::address& address,
                                                   uint32_t clientID)
{
  return FindFirstBySessionID(State(), sessionID, [&address, clientID](const IRemoteSession& session) {
    return clientID != 0 && session.GetClientID() == clientID &&
           session.GetRemoteAddress(kxhelper::CarrierType::Router) == address;
  });
}

bool RemoteSessionManager::HasRemoteSessionWithSessionID(uint32_t sessionID)
{
  return static_cast<bool>(FindFirstBySessionID(State(), sessionID, [](const IRemoteSession&) { return true; }));
}

boost::shared_ptr<IRemoteSession> RemoteSessionManager::FindRemoteSessionByClientID(uint32_t clientID, SessionType type,
                                                                                    const IRemoteSession* exclude)
{
  ManagerState& state = State();
  std::lock_guard<std::mutex> lock(state.mapMutex);
  const auto& index = state.map.get<ByClientID>();
  for (auto entry = index.lower_bound(OrderedKey(clientID, 0));
       entry != index.end() && entry->clientID.first == clientID; ++entry)
  {
    const IRemoteSession& session = *entry->session;
    if (&session != exclude && session.GetSessionType() == type && session.GetDirection() == Dir_Incoming)
      return entry->session;
  }
  return boost::shared_ptr<IRemoteSession>();
}

bool RemoteSessionManager::HasRemoteSessionFromAddress(const boost::asio::ip::address& address, uint32_t connectionKind)
{
  ManagerState& state = State();
  std::lock_guard<std::mutex> lock(state.mapMutex);
  for (const RemoteSessionMapEntry& entry : state.map)
  {
    const IRemoteSession& session = *entry.session;
    if (session.GetCarrierConnectionType() == connectionKind &&
        session.GetRemoteAddress(kxhelper::CarrierType::Router) == address)
      return true;
  }
  return false;
}

void RemoteSessionManager::ClearAllRemoteSessions()
{
  ManagerState& state = State();
  std::unique_lock<std::mutex> clearLock(state.clearMutex);
  state.clearing = true;
  state.ignoredCount = 0;

  std::vector<boost::shared_ptr<IRemoteSession>> snapshot;
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    for (const RemoteSessionMapEntry& entry : state.map)
      snapshot.push_back(entry.session);
  }
  kxhelper::LogF(100, L"RemoteSessionManager::ClearAllRemoteSessions(): RemoteSession Count: %1%", snapshot.size());
  if (snapshot.empty())
    return;

  bool ended = false;
  for (const boost::shared_ptr<IRemoteSession>& session : snapshot)
  {
    if (IsSparedByClearAll(*session))
    {
      ++state.ignoredCount;
      continue;
    }
    if (session->GetDirection() == Dir_Outgoing && session->GetConnectionCount() != 0)
    {
      const boost::shared_ptr<Carrier> carrier =
          boost::dynamic_pointer_cast<Carrier>(session->GetCarrierIfStable(kxhelper::CarrierType::PrimaryCarrier));
      if (carrier)
        carrier->StartRead();
    }
    session->DisconnectAndEndSession(ClearAllReason);
    ended = true;
  }
  const int64_t ignored = state.ignoredCount;
  clearLock.unlock();
  kxhelper::LogF(70, L"RemoteSessionManager::ClearAllRemoteSessions: ignoring %1% outgoing keep-alive sessions",
                 ignored);
  snapshot.clear();
  if (!ended)
  {
    kxhelper::LogF(70, L"RemoteSessionManager::ClearAllRemoteSessions: no sessions to wait for");
    return;
  }

  // The wait runs on the clock of the timer factory: its timer ends the wait at the deadline.
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> factory;
  {
    std::lock_guard<std::mutex> lock(state.timerMutex);
    if (!state.timerFactory)
      state.timerFactory =
          boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService());
    factory = state.timerFactory;
  }
  clearLock.lock();
  const uint64_t start = kxhelper::GetTickCountMs();
  const boost::posix_time::ptime now = factory->Now();
  const boost::posix_time::ptime deadline =
      boost::posix_time::ptime(now.date(), boost::posix_time::seconds(now.time_of_day().total_seconds())) +
      boost::posix_time::seconds(ClearAllWaitSeconds);
  state.clearTimedOut = false;
  const std::shared_ptr<kxasyncwrapper::IDeadlineTimer> timer(factory->CreateTimer().release());
  timer->SetExpiresAt(deadline);
  timer->AsyncWait([&state](const boost::system::error_code& error) {
    if (error)
      return;
    std::lock_guard<std::mutex> lock(state.clearMutex);
    state.clearTimedOut = true;
    state.cleared.notify_all();
  });
  // The real-time bound only matters when nothing runs the timer (an I/O service already stopped).
  state.cleared.wait_for(clearLock, std::chrono::seconds(ClearAllBackstopSeconds),
                         [&state] { return state.sessionCount <= state.ignoredCount || state.clearTimedOut; });
  const uint64_t waited = kxhelper::GetTickCountMs() - start;
  if (state.sessionCount <= state.ignoredCount)
  {
    kxhelper::LogF(100, L"RemoteSessionManager::ClearAllRemoteSessions(): Waited %1%ms", waited);
    clearLock.unlock();
    // The aborted wait completes on the timer's own thread, outside the clear mutex.
    timer->Cancel();
    return;
  }
  kxhelper::LogF(70,
                 L"RemoteSessionManager::ClearAllRemoteSessions(): timeout after %1%ms, RemoteSessionCount=%2%, "
                 L"RemoteSessionSignalCount=%3%",
                 waited, state.sessionCount.load(), state.ignoredCount);
  clearLock.unlock();

  std::vector<boost::shared_ptr<IRemoteSession>> left;
  {
    std::lock_guard<std::mutex> lock(state.mapMutex);
    for (const RemoteSessionMapEntry& entry : state.map)
      if (!IsSparedByClearAll(*entry.session))
        left.push_back(entry.session);
  }
  kxhelper::LogF(300,
                 L"RemoteSessionManager::ClearAllRemoteSessions(): Timeout, %1% RemoteSessions left after %2% seconds",
                 left.size(), ClearAllWaitSeconds);
  for (const boost::shared_ptr<IRemoteSession>& session : left)
    session->EndCarriers(true);
  // Only the records of the sessions ended here go, each lowering the list size: the spared
  // keep-alive sessions stay registered, so that they can still be found and removed.
  for (const boost::shared_ptr<IRemoteSession>& session : left)
    RemoveRemoteSession(*session);
}

void RemoteSessionManager::NotifyRemoteSessionDestroyed(int64_t sessionCount)
{
  ManagerState& state = State();
  if (!state.clearing)
    return;
  std::lock_guard<std::mutex> lock(state.clearMutex);
  if (sessionCount <= state.ignoredCount)
    state.cleared.notify_all();
}

bool RemoteSessionManager::EndClearing()
{
  return State().clearing.exchange(false);
}

void RemoteSessionManager::SetTimerFactory(const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& factory)
{
  ManagerState& state = State();
  std::lock_guard<std::mutex> lock(state.timerMutex);
  state.timerFactory = factory;
}

uint64_t RemoteSessionManager::NextRemoteSessionNumber()
{
  return ++State().remoteSessionNumber;
}

uint32_t RemoteSessionManager::NextSessionID()
{
  std::atomic<uint32_t>& counter = State().sessionIDCounter;
  uint32_t current = counter.load();
  uint32_t next = 0;
  do
    next = SessionIDSuccessor(current);
  while (!counter.compare_exchange_weak(current, next));
  return next;
}

uint32_t RemoteSessionManager::SessionIDSuccessor(uint32_t value)
{
  return value >= 99999999u ? 10000001u : value + 1;
}

int64_t RemoteSessionManager::GetSessionCount()
{
  return State().sessionCount;
}

void RemoteSessionManager::CountSessionCreated()
{
  ++State().sessionCount;
  MoveGauge(SessionCountGauge, true);
}

int64_t RemoteSessionManager::CountSessionDestroyed()
{
  MoveGauge(SessionCountGauge, false);
  return --State().sessionCount;
}

void RemoteSessionManager::CountSessionType(uint64_t type)
{
  MoveGauge(SessionTypeGauges, type, true);
}

void RemoteSessionManager::UncountSessionType(uint64_t type)
{
  MoveGauge(SessionTypeGauges, type, false);
}

void RemoteSessionManager::CountDirection(uint64_t direction)
{
  MoveGauge(DirectionGauges, direction, true);
}

void RemoteSessionManager::UncountDirection(uint64_t direction)
{
  MoveGauge(DirectionGauges, direction, false);
}

void RemoteSessionManager::CountConnectionKind(uint32_t kind)
{
  MoveGauge(ConnectionKindGauges, kind, true);
}

void RemoteSessionManager::UncountConnectionKind(uint32_t kind)
{
  MoveGauge(ConnectionKindGauges, kind, false);
}

const std::wstring& RemoteSessionManager::TcpText()
{
  return State().tcp;
}

const std::wstring& RemoteSessionManager::HttpText()
{
  return State().http;
}

const std::wstring& RemoteSessionManager::Port443Text()
{
  return State().port443;
}

const std::wstring& RemoteSessionManager::HttpFastText()
{
  return State().httpFast;
}

} // namespace kxdadivor
