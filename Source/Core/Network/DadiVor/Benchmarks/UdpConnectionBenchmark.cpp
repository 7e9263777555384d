// 1,008-byte datagrams per second through a pair of UDP connections over loopback (the initial
// transmission control, and version 2), beside a pair of plain UDP sockets sending the same
// datagrams with the same window (counters: both rates and their ratio); a pooled UDP command
// buffer made for a command and released beside one made with new and deleted; and the pool's
// own take and return beside new and delete of a buffer of the same size class.

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryPlc.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlc.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPool.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace UdpConnectionBenchmarks
{

constexpr size_t Datagram = 1008;
constexpr size_t PlcHeader = 11;
constexpr uint32_t Count = 20000;
constexpr uint32_t Window = 256;

// A data-stream command of stream 1 with its per-stream number, 1,008 bytes with the PLC header.
kxhelper::CCommand Command(uint32_t number = 1)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(12);
  writer.Write<uint16_t>(0);
  writer.Write<uint32_t>(number);
  writer.Write<uint32_t>(1);
  payload.resize(Datagram - PlcHeader - 5, 0x55);
  return kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size());
}

class CountingCarrier : public kxdadivor::ICarrier
{
public:
  uint32_t GetType() const override { return Type_Udp; }
  boost::shared_ptr<kxdadivor::IRemoteSession> GetRemoteSession() const override { return {}; }
  void SendCmd(const kxhelper::CCommand&, Handler, Handler) override {}
  void EndCarrier(bool, const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override { ++received; }
  void RemoveConnection(const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void UpdateRemoteAddress(const boost::asio::ip::address&) override {}
  bool IsEndSessionSent() const override { return false; }

  std::atomic<uint32_t> received{0};
};

unsigned short Port(kxdadivor::CUdpConnection& connection)
{
  boost::system::error_code error;
  return connection.GetSocket().LocalEndpoint(error).port();
}

// Both pairs run the same way: the receiving side on the process-wide I/O service threads, the
// sending side on the benchmark's thread, which keeps at most Window datagrams sent and not yet
// received and spins (no sleep) while the window is full. What the loopback drops is simply not
// counted; a window lost there would stall the loop, so it gives up after 100 ms without progress.
template <typename SendOne>
double Rate(const std::atomic<uint32_t>& received, SendOne sendOne)
{
  uint32_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  uint32_t lastReceived = 0;
  while (received < Count * 9 / 10)
  {
    while (sent < Count && sent - std::min<uint32_t>(received, sent) < Window)
      sendOne(++sent);
    const uint32_t now = received;
    if (now != lastReceived)
    {
      lastReceived = now;
      last = std::chrono::steady_clock::now();
    }
    else if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(100))
      break;
    std::this_thread::yield();
  }
  const double seconds = std::chrono::duration<double>(last - start).count();
  return seconds > 0 ? received / seconds : 0;
}

// Datagrams per second from A to B.
double ConnectionRate(int32_t version)
{
  auto a = kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4);
  auto b = kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4);
  if (version >= 0)
  {
    a->UsePacketLossControl(version);
    b->UsePacketLossControl(version);
  }
  auto carrierA = boost::make_shared<CountingCarrier>();
  auto carrierB = boost::make_shared<CountingCarrier>();
  a->setRemoteSession(carrierA);
  b->setRemoteSession(carrierB);
  a->GetSocket().RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), Port(*b)};
  b->GetSocket().RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), Port(*a)};
  a->SetPeerTag(b->GetOwnTag());
  b->SetPeerTag(a->GetOwnTag());
  a->StartTransmissionControl();
  b->StartTransmissionControl();
  a->StartRead();
  b->StartRead();
  const double rate = Rate(carrierB->received, [&](uint32_t number) {
    a->SendData(a->GetBufferFactory()->MakeBuffer(Command(number)), kxdadivor::SendCallbacks{});
  });
  a->Close(false);
  b->Close(false);
  while (!a->IsClosing() || !b->IsClosing() || a->GetParentCarrier() || b->GetParentCarrier())
    std::this_thread::yield();
  return rate;
}

double RawRate()
{
  using boost::asio::ip::udp;
  boost::asio::io_context& io = kxasyncwrapper::GetDefaultIOService();
  udp::socket a(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  udp::socket b(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  // The receive buffer of the connections' native sockets.
  b.set_option(boost::asio::socket_base::receive_buffer_size(0x100000));
  const udp::endpoint to = b.local_endpoint();
  const std::vector<unsigned char> datagram(Datagram, 0x55);
  std::vector<unsigned char> in(65536);
  udp::endpoint from;
  std::atomic<uint32_t> received{0};
  std::atomic<bool> stopping{false};
  std::atomic<bool> stopped{false};
  // One receive outstanding at a time, re-armed by its own completion, so the socket needs no
  // strand; it stops re-arming once asked, and the benchmark's thread nudges it with datagrams
  // until it has.
  std::function<void()> receive = [&] {
    b.async_receive_from(boost::asio::buffer(in), from, [&](const boost::system::error_code& e, size_t) {
      if (!e)
        ++received;
      if (e || stopping)
      {
        stopped = true;
        return;
      }
      receive();
    });
  };
  receive();
  const double rate = Rate(received, [&](uint32_t) { a.send_to(boost::asio::buffer(datagram), to); });
  stopping = true;
  while (!stopped)
  {
    a.send_to(boost::asio::buffer(datagram), to);
    std::this_thread::yield();
  }
  return rate;
}

// Argument: -1 the initial transmission control, 1 version 2.
void BM_UdpConnectionPairBesideRawSockets(benchmark::State& state)
{
  double connection = 0;
  double raw = 0;
  for (auto _ : state)
  {
    raw = RawRate();
    connection = ConnectionRate(static_cast<int32_t>(state.range(0)));
  }
  state.counters["connection_dps"] = connection;
  state.counters["raw_dps"] = raw;
  state.counters["ratio"] = raw > 0 ? connection / raw : 0;
}
BENCHMARK(BM_UdpConnectionPairBesideRawSockets)->Arg(-1)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UdpCmdBufferPooled(benchmark::State& state)
{
  auto factory = boost::make_shared<kxdadivor::UdpCmdBufferFactoryPlc>();
  const kxhelper::CCommand command = Command();
  for (auto _ : state)
  {
    auto buffer = factory->MakeBuffer(command);
    benchmark::DoNotOptimize(buffer.get());
  }
}
BENCHMARK(BM_UdpCmdBufferPooled);

void BM_UdpCmdBufferNewDelete(benchmark::State& state)
{
  const kxhelper::CCommand command = Command();
  for (auto _ : state)
  {
    auto* buffer = new kxdadivor::UdpCmdBufferPlc(command);
    benchmark::DoNotOptimize(buffer);
    delete buffer;
  }
}
BENCHMARK(BM_UdpCmdBufferNewDelete);

// The pool alone: take a 1,008-byte buffer and return it, beside new and delete of a buffer of
// that size class (each made for a command of five bytes).
void BM_UdpCmdBufferPoolTakeReturn(benchmark::State& state)
{
  kxdadivor::UdpCmdBufferPool pool;
  pool.Return(boost::make_shared<kxdadivor::UdpCmdBufferPlc>(kxhelper::CCommand(kxhelper::CMD_DATA_STREAM)));
  for (auto _ : state)
  {
    boost::shared_ptr<kxdadivor::IUdpCmdBuffer> buffer = pool.Take(kxdadivor::UdpCmdBufferPool::SmallClass);
    benchmark::DoNotOptimize(buffer.get());
    pool.Return(std::move(buffer));
  }
}
BENCHMARK(BM_UdpCmdBufferPoolTakeReturn);

void BM_UdpCmdBufferSmallNewDelete(benchmark::State& state)
{
  const kxhelper::CCommand command(kxhelper::CMD_DATA_STREAM);
  for (auto _ : state)
  {
    auto* buffer = new kxdadivor::UdpCmdBufferPlc(command);
    benchmark::DoNotOptimize(buffer);
    delete buffer;
  }
}
BENCHMARK(BM_UdpCmdBufferSmallNewDelete);

} // namespace UdpConnectionBenchmarks
