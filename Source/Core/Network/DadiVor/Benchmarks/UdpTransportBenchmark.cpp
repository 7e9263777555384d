// Goodput and resend overhead of the UDP transport (version 2 transmission control) over a
// loopback relay that drops 0%, 1% or 5% of the datagrams and delays them by 5 ms each way,
// beside the rate of bare UDP datagrams over the same relay. Counters: goodput and raw rate in
// bytes per second, their ratio, and datagrams sent per command minus one (the resend overhead).
#include "Core/Network/DadiVor/Tests/LossyLink.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace UdpTransportBenchmarks
{

using kxdadivortest::LoopbackUdpConnection;
using kxdadivortest::LossyRelay;

constexpr uint32_t Commands = 10000;
constexpr size_t Extra = 400;

LossyRelay::Shape Shape(double loss)
{
  return {loss, std::chrono::microseconds(5000), std::chrono::microseconds(1000)};
}

std::vector<unsigned char> Command(uint32_t id)
{
  const auto buffer = kxdadivortest::DataStreamBuffer(1, id, 0, Extra);
  const auto data = buffer->GetStreambuf().data();
  const auto* begin = static_cast<const unsigned char*>(data.data());
  return std::vector<unsigned char>(begin, begin + data.size());
}

// Bare datagrams of the same size through a loss-free relay, paced only by the sockets.
double RawRate()
{
  boost::asio::io_context io;
  LossyRelay relay(io, Shape(0));
  kxdadivor::NativeUdpSocket a(io, kxhelper::IPProtocolIPv4), b(io, kxhelper::IPProtocolIPv4);
  boost::system::error_code error;
  relay.Start(a.LocalEndpoint(error).port(), b.LocalEndpoint(error).port());
  const boost::asio::ip::udp::endpoint target(boost::asio::ip::address_v4::loopback(), relay.PortForA());
  const std::vector<unsigned char> datagram(11 + Command(1).size(), 0x55);
  std::vector<unsigned char> in(65536);
  boost::asio::ip::udp::endpoint from;
  uint64_t received = 0;
  std::function<void()> receive = [&] {
    b.NativeSocket().async_receive_from(boost::asio::buffer(in), from, [&](const boost::system::error_code& e, size_t) {
      if (!e)
      {
        ++received;
        receive();
      }
    });
  };
  receive();
  const auto start = std::chrono::steady_clock::now();
  uint32_t sent = 0;
  while (received < Commands * 9 / 10 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
  {
    // Keep about as much in flight as the transport's window allows.
    while (sent < Commands && sent - received < 64)
    {
      a.NativeSocket().send_to(boost::asio::buffer(datagram), target);
      ++sent;
    }
    io.restart();
    io.run_for(std::chrono::milliseconds(1));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  relay.Stop();
  return received * static_cast<double>(datagram.size()) / seconds;
}

void BM_UdpTransportOverLossyRelay(benchmark::State& state)
{
  const double loss = state.range(0) / 100.0;
  const double raw = RawRate();
  double goodput = 0;
  double overhead = 0;
  for (auto _ : state)
  {
    boost::asio::io_context io;
    LossyRelay relay(io, Shape(loss));
    uint64_t delivered = 0;
    uint64_t bytes = 0;
    LoopbackUdpConnection a(io, 1, [](const auto&) {});
    LoopbackUdpConnection b(io, 1, [&](const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) {
      ++delivered;
      bytes += buffer->GetStreambuf().size();
    });
    relay.Start(a.LocalPort(), b.LocalPort());
    a.Start(relay.PortForA());
    b.Start(relay.PortForB());
    uint32_t next = 1;
    const auto start = std::chrono::steady_clock::now();
    while (delivered < Commands && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
    {
      while (next <= Commands && a.GetPendingBytes() < 256 * 1024)
      {
        a.Send(Command(next++));
      }
      io.run_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    goodput = bytes / seconds;
    overhead = static_cast<double>(a.datagramsSent) / Commands - 1;
    a.Stop();
    b.Stop();
    relay.Stop();
    io.restart();
    io.poll();
  }
  state.counters["goodput_Bps"] = goodput;
  state.counters["raw_Bps"] = raw;
  state.counters["ratio"] = goodput / raw;
  state.counters["resend_overhead"] = overhead;
}
BENCHMARK(BM_UdpTransportOverLossyRelay)->Arg(0)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace UdpTransportBenchmarks
