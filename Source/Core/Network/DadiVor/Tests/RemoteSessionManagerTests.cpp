// The register of remote sessions: its indexes and what a lookup must prove, and the clear-all
// with its bounded wait on the manual clock.
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace DadiVorTests
{

using kxdadivor::RemoteSessionManager;

namespace
{

// Register-only sessions; their numbers stay clear of the real sessions' counter.
boost::shared_ptr<FakeRemoteSession> MakeRegistered(kxdadivor::Direction direction, kxdadivor::SessionType type,
                                                    uint64_t number, uint32_t clientID = 7)
{
  const boost::shared_ptr<FakeRemoteSession> session =
      boost::make_shared<FakeRemoteSession>(direction, type, 900000000 + number);
  session->SetClientID(clientID);
  RemoteSessionManager::AddRemoteSession(session);
  return session;
}

// Runs a clear-all on a thread of its own on the manual clock.
struct ClearAllRun
{
  ClearAllRun()
  {
    RemoteSessionManager::SetTimerFactory(clock);
    thread = std::thread([this] {
      RemoteSessionManager::ClearAllRemoteSessions();
      returned = true;
    });
  }
  ~ClearAllRun()
  {
    thread.join();
    RemoteSessionManager::EndClearing();
    RemoteSessionManager::SetTimerFactory(nullptr);
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::atomic<bool> returned{false};
  std::thread thread;
};

} // namespace

TEST(RemoteSessionManager, AddsOnceRemovesOnceAndCountsTheRecords)
{
  ScopedAsioStatistics statistics;
  const auto session = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 1);
  RemoteSessionManager::AddRemoteSession(session);
  EXPECT_EQ(statistics.statistics->GetGauge(26), 1);
  RemoteSessionManager::RemoveRemoteSession(*session);
  RemoteSessionManager::RemoveRemoteSession(*session);
  EXPECT_EQ(statistics.statistics->GetGauge(26), 0);
}

TEST(RemoteSessionManager, SessionIDLookupNeedsTheCheckValueOrTheOpeningAddressAndClient)
{
  // Both fakes answer session ID 12345678 with check 99.
  const auto a = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 2, 31);
  const auto b = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 3, 32);
  a->m_RouterAddress = boost::asio::ip::make_address("192.0.2.31");
  b->m_RouterAddress = boost::asio::ip::make_address("192.0.2.32");

  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, 99), a);
  RemoteSessionManager::UpdateRemoteSessionMap(*a, RemoteSessionManager::SessionIDKey{12345678});
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, 99), b);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, 98), nullptr);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(0, 0), nullptr);

  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, a->m_RouterAddress, 31), a);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, b->m_RouterAddress, 32), b);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, a->m_RouterAddress, 32), nullptr);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345679, a->m_RouterAddress, 31), nullptr);

  RemoteSessionManager::RemoveRemoteSession(*a);
  RemoteSessionManager::RemoveRemoteSession(*b);
}

TEST(RemoteSessionManager, ClientIDLookupFindsOnlyIncomingSessionsOfTheType)
{
  zeliotest::LogCapture log(100);
  const auto outgoing = MakeRegistered(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_KeepAliveConnection, 4, 41);
  const auto unknown = MakeRegistered(kxdadivor::Dir_Unknown, kxdadivor::SessionType_KeepAliveConnection, 5, 41);
  const auto other = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 6, 41);
  const auto excluded = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection, 7, 41);
  EXPECT_EQ(
      RemoteSessionManager::FindRemoteSessionByClientID(41, kxdadivor::SessionType_KeepAliveConnection, excluded.get()),
      nullptr);
  const auto wanted = MakeRegistered(kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection, 8, 41);
  EXPECT_EQ(
      RemoteSessionManager::FindRemoteSessionByClientID(41, kxdadivor::SessionType_KeepAliveConnection, excluded.get()),
      wanted);
  for (const auto& session : {outgoing, unknown, other, excluded, wanted})
    RemoteSessionManager::RemoveRemoteSession(*session);

  RemoteSessionManager::UpdateRemoteSessionMap(*wanted, 42u);
  EXPECT_TRUE(log.Contains(L"RemoteSessionManager::UpdateRemoteSessionMap(): RemoteSession 900000008 not found"));
}

TEST(RemoteSessionManager, ClearAllWithoutSessionsOrWithOnlyOutgoingMainKeepAlivesWaitsForNothing)
{
  zeliotest::LogCapture log(70);
  {
    ClearAllRun run;
  }
  EXPECT_TRUE(log.Contains(L"RemoteSessionManager::ClearAllRemoteSessions(): RemoteSession Count: 0"));
  EXPECT_FALSE(log.ContainsSubstring(L"no sessions to wait for"));

  const auto keepAlive = MakeRegistered(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection, 9);
  {
    ClearAllRun run;
  }
  EXPECT_TRUE(log.Contains(L"RemoteSessionManager::ClearAllRemoteSessions: ignoring 1 outgoing keep-alive sessions"));
  EXPECT_TRUE(log.Contains(L"RemoteSessionManager::ClearAllRemoteSessions: no sessions to wait for"));
  EXPECT_TRUE(RemoteSessionManager::HasRemoteSessionFromAddress(keepAlive->m_RouterAddress, 1));
  RemoteSessionManager::RemoveRemoteSession(*keepAlive);
}

TEST(RemoteSessionManager, ClearAllEndsTheSessionsAndReturnsWhenTheyAreGone)
{
  zeliotest::LogCapture log(70);
  SessionUnderTest keepAlive(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  std::vector<boost::weak_ptr<kxdadivor::IRemoteSession>> ended;
  for (const kxdadivor::Direction direction : {kxdadivor::Dir_Incoming, kxdadivor::Dir_Outgoing})
  {
    SessionUnderTest session(direction, kxdadivor::SessionType_RoutingSession);
    ended.push_back(session.session);
    session.Release();
  }
  ClearAllRun run;
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return run.returned.load(); }));
  EXPECT_TRUE(log.ContainsSubstring(L"RemoteSessionManager::ClearAllRemoteSessions(): Waited "));
  EXPECT_TRUE(log.Contains(L"RemoteSessionManager::ClearAllRemoteSessions: ignoring 1 outgoing keep-alive sessions"));
  for (const auto& session : ended)
    EXPECT_TRUE(session.expired());
  EXPECT_EQ(keepAlive.first->StopReasons(), std::vector<uint32_t>());
  EXPECT_TRUE(RemoteSessionManager::HasRemoteSessionFromAddress(keepAlive.connection->remoteAddress, 1));
}

TEST(RemoteSessionManager, ClearAllTimeOutEndsTheStubbornCarriersByForceAndKeepsTheSparedRecords)
{
  zeliotest::LogCapture log(70);
  ScopedAsioStatistics statistics;
  SessionUnderTest keepAlive(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  SessionUnderTest stubborn(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession);
  stubborn.first->ignoreStop = true;
  ASSERT_EQ(statistics.statistics->GetGauge(26), 2);

  ClearAllRun run;
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return run.clock->PendingWaitCount() == 1; }));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return !stubborn.first->StopReasons().empty(); }));
  EXPECT_EQ(stubborn.first->StopReasons(), std::vector<uint32_t>{10});
  run.clock->Advance(boost::posix_time::milliseconds(1999));
  EXPECT_FALSE(run.returned);
  run.clock->Advance(boost::posix_time::milliseconds(1));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return run.returned.load(); }));

  EXPECT_TRUE(log.ContainsSubstring(L"RemoteSessionManager::ClearAllRemoteSessions(): timeout after "));
  EXPECT_TRUE(log.ContainsSubstring(L", RemoteSessionCount=2, RemoteSessionSignalCount=1"));
  EXPECT_TRUE(
      log.Contains(L"RemoteSessionManager::ClearAllRemoteSessions(): Timeout, 1 RemoteSessions left after 2 seconds"));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return stubborn.first->ends == 1; }));
  stubborn.Settle();
  EXPECT_EQ(stubborn.handler->Calls(), (std::vector<std::string>{"cancel", "ended:1"}));
  // Only the ended session's record went, and the list size followed.
  EXPECT_EQ(statistics.statistics->GetGauge(26), 1);
  EXPECT_TRUE(RemoteSessionManager::HasRemoteSessionFromAddress(keepAlive.connection->remoteAddress, 1));
  EXPECT_EQ(keepAlive.first->StopReasons(), std::vector<uint32_t>());
}

} // namespace DadiVorTests
