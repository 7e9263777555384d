// Commands through a pair of test carriers over loopback TCP (numbering, acknowledgements, the
// connection's send queue and reader included) beside a plain socket pair moving the same framed
// bytes. Commands carry at most 32 KiB, so the 64 KiB case is a batch of two.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Network/DadiVor/Benchmarks/LoopbackSocketPair.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace CarrierPairBenchmarkDetail
{

using DadiVorTests::FakeRemoteSession;
using DadiVorTests::TestStreamCarrier;

struct Side
{
  explicit Side(kxdadivor::Direction direction)
    : session(boost::make_shared<FakeRemoteSession>(direction, kxdadivor::SessionType_RoutingSession, 1))
    , connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    session->SetFeatureFlags(4);
    session->recordPayloads = false;
    TestStreamCarrier::Options options;
    // As the TCP carrier's default "AckAfterNumCmds" does, roughly.
    options.ackEvery = 10;
    carrier = TestStreamCarrier::Create(session, options);
    session->SetCarrier(carrier);
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
  }

  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;
};

// One connected pair for the whole run.
struct Pair
{
  Pair()
    : quiet((kxhelper::SetLogLevel(300), 0))
    , sender(kxdadivor::Dir_Outgoing)
    , receiver(kxdadivor::Dir_Incoming)
  {
    if (!DadiVorTests::ConnectOverLoopback(*sender.connection, *receiver.connection))
      std::abort();
    sender.carrier->StartRead();
  }

  // Log lines at 70 and 100 are formatted before the threshold exists; not what is measured.
  int quiet;
  Side sender;
  Side receiver;
};

Pair& ThePair()
{
  static Pair* pair = new Pair;
  return *pair;
}

constexpr int BatchCount = 32;

void BM_CarrierPair(benchmark::State& state)
{
  Pair& pair = ThePair();
  const size_t size = static_cast<size_t>(state.range(0));
  const size_t perSend = static_cast<size_t>(state.range(1));
  const std::vector<unsigned char> payload(size, 0x5A);
  // Stream data, the bulk of a session, travels unscrambled.
  const kxhelper::CCommand command(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size());
  for (auto _ : state)
  {
    const uint64_t target = pair.receiver.session->receivedCount + BatchCount * perSend;
    for (int i = 0; i < BatchCount; ++i)
      pair.sender.carrier->SendCmds(std::vector<kxhelper::CCommand>(perSend, command), {}, {});
    while (pair.receiver.session->receivedCount < target)
      std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * BatchCount * perSend);
  state.SetBytesProcessed(state.iterations() * BatchCount * perSend * size);
}
BENCHMARK(BM_CarrierPair)->Args({1024, 1})->Args({32768, 1})->Args({32768, 2})->UseRealTime();

// The same framed bytes (24-byte header and payload per command) through a plain socket pair.
void BM_RawSocketPair(benchmark::State& state)
{
  const size_t size = static_cast<size_t>(state.range(0));
  const size_t perSend = static_cast<size_t>(state.range(1));
  DadiVorBenchmarks::LoopbackSocketPair sockets;
  const std::vector<unsigned char> send((size + 24) * perSend, 0x5A);
  std::vector<unsigned char> receive(send.size() * BatchCount);
  for (auto _ : state)
  {
    std::thread drain([&] { boost::asio::read(sockets.reader, boost::asio::buffer(receive)); });
    for (int i = 0; i < BatchCount; ++i)
      boost::asio::write(sockets.writer, boost::asio::buffer(send));
    drain.join();
  }
  state.SetItemsProcessed(state.iterations() * BatchCount * perSend);
  state.SetBytesProcessed(state.iterations() * BatchCount * perSend * size);
}
BENCHMARK(BM_RawSocketPair)->Args({1024, 1})->Args({32768, 1})->Args({32768, 2})->UseRealTime();

} // namespace CarrierPairBenchmarkDetail
