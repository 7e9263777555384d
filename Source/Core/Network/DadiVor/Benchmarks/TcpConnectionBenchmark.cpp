// Bytes through a pair of TCP connections over loopback (send queue, gather write, strand hops,
// 64 KiB reads handed to a carrier) beside a plain socket pair moving the same bytes in the same
// chunks with blocking calls. Bytes per second compare directly; items are chunks.
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace TcpConnectionBenchmarkDetail
{

using boost::asio::ip::tcp;

constexpr int ChunksPerIteration = 64;

// Counts what arrives and lets the benchmark wait for a total.
class CountingCarrier : public kxdadivor::ICarrier
{
public:
  uint32_t GetType() const override { return 1; }
  boost::shared_ptr<kxdadivor::IRemoteSession> GetRemoteSession() const override { return {}; }
  void SendCmd(const kxhelper::CCommand&, Handler, Handler) override {}
  void EndCarrier(bool, const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer) override { Add(buffer->Size()); }
  void RemoveConnection(const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void UpdateRemoteAddress(const boost::asio::ip::address&) override {}
  bool IsEndSessionSent() const override { return false; }

  void Add(uint64_t bytes)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Bytes += bytes;
    m_Changed.notify_all();
  }
  void WaitFor(uint64_t total)
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Bytes >= total; });
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  uint64_t m_Bytes = 0;
};

void ConnectionPair(benchmark::State& state)
{
  const std::size_t chunk = static_cast<std::size_t>(state.range(0));
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  const auto sender = boost::make_shared<kxdadivor::CTcpConnection>(kxdadivor::PortIndex_5938, 1);
  const auto receiver = boost::make_shared<kxdadivor::CTcpConnection>(kxdadivor::PortIndex_5938, 1);
  const auto carrier = boost::make_shared<CountingCarrier>();
  sender->GetSocket().connect(acceptor.local_endpoint());
  acceptor.accept(receiver->GetSocket());
  receiver->setRemoteSession(carrier);
  receiver->SetReadSize(65536);
  receiver->HandleAccept();
  sender->HandleAccept();

  const std::vector<char> bytes(chunk, 'z');
  uint64_t total = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < ChunksPerIteration; ++i)
      sender->SendData(boost::make_shared<kxdadivor::CmdBufferImpl>(bytes.data(), bytes.size()),
                       kxdadivor::SendCallback());
    total += chunk * ChunksPerIteration;
    carrier->WaitFor(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.SetItemsProcessed(state.iterations() * ChunksPerIteration);
  sender->Close(false);
  receiver->Close(false);
}

void PlainSocketPair(benchmark::State& state)
{
  const std::size_t chunk = static_cast<std::size_t>(state.range(0));
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  tcp::socket writer(io);
  tcp::socket reader(io);
  writer.connect(acceptor.local_endpoint());
  acceptor.accept(reader);
  CountingCarrier counter;
  std::thread reading([&] {
    std::vector<char> buffer(65536);
    boost::system::error_code error;
    for (;;)
    {
      const std::size_t got = reader.read_some(boost::asio::buffer(buffer), error);
      if (error)
        return;
      counter.Add(got);
    }
  });

  const std::vector<char> bytes(chunk, 'z');
  uint64_t total = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < ChunksPerIteration; ++i)
      boost::asio::write(writer, boost::asio::buffer(bytes));
    total += chunk * ChunksPerIteration;
    counter.WaitFor(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.SetItemsProcessed(state.iterations() * ChunksPerIteration);
  writer.shutdown(tcp::socket::shutdown_both);
  writer.close();
  reading.join();
}

} // namespace TcpConnectionBenchmarkDetail

BENCHMARK(TcpConnectionBenchmarkDetail::ConnectionPair)->Arg(1024)->Arg(64 * 1024)->UseRealTime();
BENCHMARK(TcpConnectionBenchmarkDetail::PlainSocketPair)->Arg(1024)->Arg(64 * 1024)->UseRealTime();
