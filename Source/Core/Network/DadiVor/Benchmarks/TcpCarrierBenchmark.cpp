// Sustained throughput of one TCP carrier pair over loopback (numbering, send cache, the
// acknowledgements that release it, one write per queue) beside a plain socket pair moving the
// same framed bytes. Read the ratio of the two bytes-per-second figures of one size.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Network/DadiVor/Benchmarks/LoopbackSocketPair.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace TcpCarrierBenchmarkDetail
{

using DadiVorTests::FakeRemoteSession;

struct Side
{
  Side(kxdadivor::Direction direction, uint64_t number)
    : session(boost::make_shared<FakeRemoteSession>(direction, kxdadivor::SessionType_RoutingSession, number))
    , connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    session->SetFeatureFlags(4);
    session->recordPayloads = false;
    carrier = kxdadivor::TcpCarrier::Create(session);
    session->SetCarrier(carrier);
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
  }

  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<kxdadivor::TcpCarrier> carrier;
};

struct Pair
{
  Pair()
    : quiet((kxhelper::SetLogLevel(300), 0))
    , sender(kxdadivor::Dir_Outgoing, 91)
    , receiver(kxdadivor::Dir_Incoming, 92)
  {
    if (!DadiVorTests::ConnectOverLoopback(*sender.connection, *receiver.connection))
      std::abort();
    sender.carrier->StartRead();
  }

  int quiet;
  Side sender;
  Side receiver;
};

Pair& ThePair()
{
  static Pair* pair = new Pair;
  return *pair;
}

constexpr int CommandsPerIteration = 64;

void BM_TcpCarrierSustained(benchmark::State& state)
{
  Pair& pair = ThePair();
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<unsigned char> payload(size, 0x5A);
  const kxhelper::CCommand command(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size());
  for (auto _ : state)
  {
    const uint64_t target = pair.receiver.session->receivedCount + CommandsPerIteration;
    for (int i = 0; i < CommandsPerIteration; ++i)
      pair.sender.carrier->SendCmd(command, {}, {});
    while (pair.receiver.session->receivedCount < target)
      std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * CommandsPerIteration);
  state.SetBytesProcessed(state.iterations() * CommandsPerIteration * size);
}
BENCHMARK(BM_TcpCarrierSustained)->Arg(256)->Arg(4096)->Arg(32768)->UseRealTime();

// The same bytes (24-byte header and payload per command), written one command at a time.
void BM_TcpCarrierRawSocket(benchmark::State& state)
{
  const size_t size = static_cast<size_t>(state.range(0));
  DadiVorBenchmarks::LoopbackSocketPair sockets;
  const std::vector<unsigned char> send(size + 24, 0x5A);
  std::vector<unsigned char> receive(send.size() * CommandsPerIteration);
  for (auto _ : state)
  {
    std::thread drain([&] { boost::asio::read(sockets.reader, boost::asio::buffer(receive)); });
    for (int i = 0; i < CommandsPerIteration; ++i)
      boost::asio::write(sockets.writer, boost::asio::buffer(send));
    drain.join();
  }
  state.SetItemsProcessed(state.iterations() * CommandsPerIteration);
  state.SetBytesProcessed(state.iterations() * CommandsPerIteration * size);
}
BENCHMARK(BM_TcpCarrierRawSocket)->Arg(256)->Arg(4096)->Arg(32768)->UseRealTime();

} // namespace TcpCarrierBenchmarkDetail
