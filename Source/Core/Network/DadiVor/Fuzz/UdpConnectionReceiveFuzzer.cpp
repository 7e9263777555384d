// Received datagrams reach a UDP connection from the network. The first input byte picks the
// buffers and the transmission control (legacy buffers; PLC buffers with the initial, v1 or v2
// control) and whether the harness stamps the peer's tag into each datagram; the rest is a list
// of datagrams, each a u16 length and its bytes, delivered one after the other through a socket
// the harness drives (legacy, PLC and PLC-protected layouts alike). After each datagram the
// connection must ask for the next one; the carrier gets no more bytes than arrived.

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Tests/FakeUdpSocket.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace UdpConnectionReceiveFuzzerDetail
{

constexpr uint16_t PeerTag = 0x5A17;
constexpr size_t MaxDatagrams = 64;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool Await(const std::function<bool()>& condition)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::yield();
  }
  return true;
}

// Timers whose time never comes: the harness is about datagrams, not about time. A cancelled or
// destroyed timer drops its wait, as a destroyed I/O service does.
class StillTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration& duration) override
  {
    m_Expiry = Start() + duration;
    return Drop();
  }
  boost::posix_time::ptime ExpiresAt() const override { return m_Expiry; }
  std::size_t SetExpiresAt(const boost::posix_time::ptime& expiry) override
  {
    m_Expiry = expiry;
    return Drop();
  }
  void AsyncWait(WaitHandler handler) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = std::move(handler);
  }
  std::size_t CancelNoThrow(boost::system::error_code&) override { return Drop(); }
  void Cancel() override { Drop(); }

  static boost::posix_time::ptime Start() { return boost::posix_time::ptime(boost::gregorian::date(2024, 1, 1)); }

private:
  std::size_t Drop()
  {
    WaitHandler dropped;
    std::lock_guard<std::mutex> lock(m_Mutex);
    dropped.swap(m_Handler);
    return dropped ? 1 : 0;
  }

  std::mutex m_Mutex;
  WaitHandler m_Handler;
  boost::posix_time::ptime m_Expiry;
};

class StillTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override
  {
    return boost::make_shared<StillTimer>();
  }
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override { return std::make_unique<StillTimer>(); }
  boost::posix_time::ptime Now() const override { return StillTimer::Start(); }
};

// A UDP carrier that only measures what its connection delivers.
class CountingCarrier : public kxdadivor::ICarrier
{
public:
  uint32_t GetType() const override { return Type_Udp; }
  boost::shared_ptr<kxdadivor::IRemoteSession> GetRemoteSession() const override { return {}; }
  void SendCmd(const kxhelper::CCommand&, Handler, Handler) override {}
  void EndCarrier(bool, const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void ReceiveData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer) override
  {
    delivered += buffer->GetStreambuf().size();
    ++buffers;
  }
  void RemoveConnection(const boost::shared_ptr<kxdadivor::IConnection>&) override {}
  void UpdateRemoteAddress(const boost::asio::ip::address&) override {}
  bool IsEndSessionSent() const override { return false; }

  std::atomic<uint64_t> delivered{0};
  std::atomic<uint64_t> buffers{0};
};

} // namespace UdpConnectionReceiveFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace UdpConnectionReceiveFuzzerDetail;
  if (size < 1)
    return 0;
  const uint8_t mode = data[0];
  const bool legacy = (mode & 3) == 0;
  const bool stampTag = (mode & 4) != 0;

  auto timers = std::make_shared<StillTimerFactory>();
  kxdadivor::CUdpConnection::Environment environment;
  environment.timers = timers;
  environment.tickClock = [] { return uint64_t{1000000}; };
  environment.microsecondClock = [] { return uint64_t{1000000000}; };
  kxdadivortest::FakeUdpSocket* socket = nullptr;
  const auto makeSocket = [&socket](const boost::shared_ptr<kxdadivor::CUdpConnection>&, kxasyncwrapper::IStrand&) {
    auto made = std::make_unique<kxdadivortest::FakeUdpSocket>();
    socket = made.get();
    return std::unique_ptr<kxdadivor::IUdpSocket>(std::move(made));
  };
  const boost::shared_ptr<kxdadivor::CUdpConnection> connection =
      legacy ? kxdadivor::CUdpConnection::LegacyFactory(kxhelper::IPProtocolIPv4, environment, makeSocket)
             : kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4, environment, makeSocket);
  if (!legacy && (mode & 3) != 1)
  {
    std::atomic<bool> switched{false};
    connection->GetStrand().Post([&] {
      connection->UsePacketLossControl((mode & 3) == 3 ? 1 : 0);
      switched = true;
    });
    Check(Await([&] { return switched.load(); }));
  }
  auto carrier = boost::make_shared<CountingCarrier>();
  connection->SetPeerTag(PeerTag);
  connection->setRemoteSession(carrier);
  connection->StartTransmissionControl();
  connection->StartRead();
  Check(Await([&] { return socket->HasReceive(); }));

  uint64_t arrived = 0;
  size_t offset = 1;
  for (size_t count = 0; count < MaxDatagrams && offset + 2 <= size; ++count)
  {
    size_t length = static_cast<size_t>(data[offset]) | static_cast<size_t>(data[offset + 1]) << 8;
    offset += 2;
    length = std::min(length, size - offset);
    std::vector<unsigned char> datagram(data + offset, data + offset + length);
    offset += length;
    const size_t tagOffset = legacy ? 0 : 8;
    if (stampTag && datagram.size() >= tagOffset + 2)
    {
      datagram[tagOffset] = PeerTag & 0xFF;
      datagram[tagOffset + 1] = PeerTag >> 8;
    }
    arrived += datagram.size();
    Check(socket->Deliver(datagram));
    // The receive step ends by asking for the next datagram.
    Check(Await([&] { return socket->HasReceive() || connection->IsClosing(); }));
    if (connection->IsClosing())
      break;
  }
  Check(carrier->delivered <= arrived);
  connection->Close(false);
  Check(Await([&] { return connection->IsClosing() && !connection->GetParentCarrier(); }));
  std::atomic<bool> drained{false};
  connection->GetStrand().Post([&] { drained = true; });
  Check(Await([&] { return drained.load(); }));
  return 0;
}
