// The connection library's small tables, the send queue, per-connection statistics, the
// connection container and the process-wide connection manager.

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Connection/ReliableSocketSendQueue.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace DadiVorTests
{

using namespace kxdadivor;

TEST(ConnectionTables, ProtocolsPortsAndTypes)
{
  struct Row
  {
    uint32_t protocol;
    const wchar_t* name;
    uint16_t defaultPort;
  };
  const Row rows[] = {{0, L"Unknown", 0},
                      {1, L"Tcp", 5938},
                      {2, L"Http", 80},
                      {3, L"FlashPolicy", 843},
                      {4, L"Port443", 443},
                      {5, L"RouterMaster", 5937},
                      {6, L"RouterMasterSsl", 5936},
                      {7, L"UDP", 0},
                      {8, L"HttpFast", 80},
                      {9, L"HttpMetrics", 0},
                      {10, L"10", 0},
                      {11, L"WebApi", 0},
                      {12, L"12", 0}};
  for (const Row& row : rows)
  {
    EXPECT_EQ(ProtocolToString(row.protocol), row.name) << row.protocol;
    EXPECT_EQ(GetDefaultPortOfProtocol(row.protocol), row.defaultPort) << row.protocol;
  }
  EXPECT_EQ(GetProtocolOfPort(80), ConnectionProtocol::Http);
  EXPECT_EQ(GetProtocolOfPort(443), ConnectionProtocol::Port443);
  EXPECT_EQ(GetProtocolOfPort(5938), ConnectionProtocol::Tcp);
  EXPECT_EQ(GetProtocolOfPort(5936), ConnectionProtocol::RouterMasterSsl);
  EXPECT_EQ(GetProtocolOfPort(8080), ConnectionProtocol::Unknown);

  const std::vector<uint16_t> ports = {80, 443, 843, 5938, 5937, 5936, 5938, 0, 0};
  for (uint64_t index = 0; index < ports.size(); ++index)
    EXPECT_EQ(GetPortOfPortIndex(index), ports[index]) << index;

  EXPECT_EQ(ConnectionTypeToString(1), L"Type_Tcp");
  EXPECT_EQ(ConnectionTypeToString(4), L"Type_HttpOut");
  EXPECT_EQ(ConnectionTypeToString(6), L"Type_?");
}

// A queue fixture: buffers of given sizes and a log of callback calls.
class SendQueueTest : public ::testing::Test
{
protected:
  static boost::shared_ptr<ICmdBuffer> Bytes(std::size_t size)
  {
    const std::string bytes(size, 'x');
    return boost::make_shared<CmdBufferImpl>(bytes.data(), bytes.size());
  }

  SendQueueItem Item(std::size_t size, const std::string& name)
  {
    SendQueueItem item;
    if (size != 0)
      item.Buffer = Bytes(size);
    item.Callbacks.push_back([this, name](const boost::system::error_code& error) {
      m_Calls.push_back(name + (error ? ":" + std::to_string(error.value()) : ""));
    });
    return item;
  }

  static uint64_t FirstSpan(const ReliableSocketSendQueue& queue)
  {
    uint64_t total = 0;
    for (const boost::asio::const_buffer& buffer : queue.GetBuffers())
      total += buffer.size();
    return total;
  }

  std::vector<std::string> m_Calls;
};

TEST_F(SendQueueTest, MarkerSplitsWritesAndCompletesOnAnEmptyWrite)
{
  ReliableSocketSendQueue queue;
  queue.Push(Item(10, "A"));
  queue.Push(Item(0, "M"));
  queue.Push(Item(5, "B"));
  EXPECT_EQ(queue.GetBytes(), 15u);
  EXPECT_EQ(FirstSpan(queue), 10u);

  queue.ConsumeBytes(4, {});
  EXPECT_TRUE(m_Calls.empty());
  EXPECT_EQ(queue.GetBytes(), 11u);
  EXPECT_EQ(FirstSpan(queue), 6u);

  queue.ConsumeBytes(6, {});
  EXPECT_EQ(m_Calls, std::vector<std::string>({"A"}));
  EXPECT_TRUE(queue.GetBuffers().empty());
  queue.ConsumeBytes(0, {});
  EXPECT_EQ(m_Calls, std::vector<std::string>({"A", "M"}));
  EXPECT_EQ(FirstSpan(queue), 5u);
  // A zero-byte write with data at the front changes nothing.
  queue.ConsumeBytes(0, {});
  EXPECT_EQ(queue.GetCount(), 1u);
}

TEST_F(SendQueueTest, OneWriteCompletesSeveralItemsInOrder)
{
  ReliableSocketSendQueue queue;
  queue.Push(Item(10, "A"));
  queue.Push(Item(5, "B"));
  queue.Push(Item(3, "C"));
  queue.ConsumeBytes(15, {});
  EXPECT_EQ(m_Calls, std::vector<std::string>({"A", "B"}));
  EXPECT_EQ(queue.GetBytes(), 3u);
}

TEST_F(SendQueueTest, ClearAndDestructionCompleteEveryItemOnce)
{
  {
    ReliableSocketSendQueue queue;
    queue.Push(Item(10, "A"));
    queue.Push(Item(0, "M"));
    queue.Push(Item(5, "B"));
    EXPECT_TRUE(!queue.IsLastItemMarker());
    queue.ClearWithError(boost::asio::error::operation_aborted);
    EXPECT_EQ(queue.GetBytes(), 0u);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(m_Calls, std::vector<std::string>({"A:125", "M:125", "B:125"}));

    m_Calls.clear();
    queue.Push(Item(0, "M2"));
    EXPECT_TRUE(queue.IsLastItemMarker());
    EXPECT_EQ(queue.GetBytes(), 0u);
    queue.Push(Item(7, "C"));
  }
  // Left in the queue when it goes: completed with "Connection is already closing".
  EXPECT_EQ(m_Calls, std::vector<std::string>({"M2:3", "C:3"}));
}

TEST(ConnectionStatistics, RatesOncePerIntervalAndReset)
{
  uint64_t now = 5000;
  ConnectionStatistics statistics([&now] { return now; });
  statistics.AddBytesReceived(4000);
  statistics.AddBytesSent(1000);
  statistics.UpdateRates(); // the baseline, measured against time 0
  EXPECT_EQ(statistics.GetReceiveRate(), 800u);
  statistics.AddBytesReceived(3000);
  now += 999;
  statistics.UpdateRates();
  EXPECT_EQ(statistics.GetReceiveRate(), 800u);
  now += 501;
  statistics.UpdateRates();
  EXPECT_EQ(statistics.GetReceiveRate(), 2000u);
  EXPECT_EQ(statistics.GetSendRate(), 0u);

  const std::pair<uint64_t, uint64_t> totals = statistics.Reset();
  EXPECT_EQ(totals.first, 7000u);
  EXPECT_EQ(totals.second, 1000u);
  EXPECT_EQ(statistics.GetBytesReceived(), 0u);
  EXPECT_EQ(statistics.GetReceiveRate(), 0u);
}

class ConnectionContainerTest : public ::testing::Test
{
protected:
  boost::shared_ptr<CTcpConnection> MakeConnection()
  {
    return boost::make_shared<CTcpConnection>(PortIndex_5938, 1, m_Timers);
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
};

TEST_F(ConnectionContainerTest, KeepsTotalsOfRemovedConnectionsAndLogsUnknownOnes)
{
  zeliotest::LogCapture log;
  ConnectionContainer container(42, m_Timers);
  const boost::shared_ptr<CTcpConnection> first = MakeConnection();
  const boost::shared_ptr<CTcpConnection> second = MakeConnection();
  container.AddConnection(first, 8192);
  container.AddConnection(second, 8192);
  EXPECT_EQ(first->GetReadSize(), 8192u);
  EXPECT_EQ(container.GetFirstConnection(), first);
  EXPECT_EQ(container.GetConnectionCount(), 2u);

  auto& statistics = dynamic_cast<ConnectionStatistics&>(first->GetStatistics());
  statistics.AddBytesReceived(100);
  statistics.AddBytesSent(50);
  EXPECT_FALSE(container.RemoveConnection(first));
  EXPECT_TRUE(container.RemoveConnection(second));
  const ConnectionContainer::TransferTotals totals = container.GetTransferTotals();
  EXPECT_EQ(totals.BytesReceived, 100u);
  EXPECT_EQ(totals.BytesSent, 50u);
  EXPECT_EQ(totals.ReceiveRate, 0u);
  EXPECT_EQ(first->GetStatistics().GetBytesReceived(), 0u);

  EXPECT_TRUE(container.RemoveConnection(first));
  EXPECT_TRUE(log.Contains(L"ConnectionContainer[42]::RemoveConnection(): Connection " +
                           std::to_wstring(first->GetID()) + L" not found"));
}

TEST_F(ConnectionContainerTest, AddingAConnectionEndsTheWait)
{
  ConnectionContainer container(1, m_Timers);
  std::vector<boost::system::error_code> results;
  container.StartTimer(boost::posix_time::seconds(12),
                       [&](const boost::system::error_code& error) { results.push_back(error); });
  container.AddConnection(MakeConnection(), 1024);
  m_Timers->RunReady();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], boost::asio::error::operation_aborted);

  container.StartTimer(boost::posix_time::seconds(12),
                       [&](const boost::system::error_code& error) { results.push_back(error); });
  m_Timers->Advance(boost::posix_time::seconds(12));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1]);
}

TEST_F(ConnectionContainerTest, StopAllStopsEveryConnection)
{
  ConnectionContainer container(1, m_Timers);
  const boost::shared_ptr<CTcpConnection> connection = MakeConnection();
  container.AddConnection(connection, 1024);
  container.StopAll();
  // A socket that was never opened cannot wait for its peer: the stop closes at once.
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_TRUE(connection->IsStopping());
}

TEST(ConnectionManager, RegistersOnceAndCountsPerPort)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const boost::shared_ptr<CAsioStatistics> statistics = boost::make_shared<CAsioStatistics>();
  SetAsioStatistics(statistics);
  zeliotest::LogCapture log;
  {
    const boost::shared_ptr<CTcpConnection> connection = boost::make_shared<CTcpConnection>(PortIndex_443, 4);
    const boost::shared_ptr<CTcpConnection> other = boost::make_shared<CTcpConnection>(PortIndex_443, 4);
    EXPECT_EQ(other->GetID(), connection->GetID() + 1);
    EXPECT_EQ(ConnectionManager::GetConnectionCountOfPortIndex(PortIndex_443), 2u);
    EXPECT_EQ(ConnectionManager::GetConnectionCountOfPortIndex(8), 0u);
    EXPECT_EQ(statistics->GetGauge(8), 2); // "Connection Count"

    ConnectionManager::AddConnection(connection);
    ConnectionManager::AddConnection(connection);
    EXPECT_TRUE(log.Contains(L"ConnectionManager::AddConnection(): Inserting Connection " +
                             std::to_wstring(connection->GetID()) + L" failed"));
    EXPECT_EQ(statistics->GetGauge(9), 1); // "Connection ListSize"
    EXPECT_EQ(ConnectionManager::FindConnection(connection->GetID()), connection);

    ConnectionManager::RemoveConnection(connection);
    ConnectionManager::RemoveConnection(connection);
    EXPECT_TRUE(log.Contains(L"ConnectionManager::RemoveConnection(): Erasing Connection " +
                             std::to_wstring(connection->GetID()) + L" failed"));
    EXPECT_EQ(statistics->GetGauge(9), 0);
  }
  EXPECT_EQ(ConnectionManager::GetConnectionCountOfPortIndex(PortIndex_443), 0u);
  EXPECT_EQ(statistics->GetGauge(8), 0);
  SetAsioStatistics(nullptr);
}

} // namespace DadiVorTests
