#pragma once

// Two UDP connections with transmission control over real native UDP sockets on loopback, with
// a relay between them that drops, delays and reorders datagrams (this machine's kernel has no
// netem). Everything runs on one io_context that the caller runs; header-only so that tests and
// benchmarks share it.

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/TestPlcCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"
#include "Core/Network/DadiVor/Udp/Socket/NativeUdpSocket.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "Core/Network/DadiVor/Udp/TransmissionControl/UdpTransmissionControl.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace kxdadivortest
{

// Forwards datagrams between two loopback ports: a datagram from A's side goes to B and the
// other way round; each is dropped with the loss probability, else delayed by a base delay plus
// a random jitter, which reorders datagrams whose delays cross.
class LossyRelay
{
public:
  struct Shape
  {
    double loss = 0;
    std::chrono::microseconds delay{0};
    std::chrono::microseconds jitter{0};
  };

  LossyRelay(boost::asio::io_context& io, Shape shape, unsigned seed = 1)
    : m_Io(io)
    , m_Shape(shape)
    , m_Random(seed)
    , m_SideA(io, kxhelper::IPProtocolIPv4)
    , m_SideB(io, kxhelper::IPProtocolIPv4)
  {
  }

  // The port each connection sends to.
  unsigned short PortForA() { return Port(m_SideA); }
  unsigned short PortForB() { return Port(m_SideB); }

  void Start(unsigned short portOfA, unsigned short portOfB)
  {
    m_A = {boost::asio::ip::address_v4::loopback(), portOfA};
    m_B = {boost::asio::ip::address_v4::loopback(), portOfB};
    Receive(m_SideA, m_SideB, m_B);
    Receive(m_SideB, m_SideA, m_A);
  }

  // On the relay's thread.
  void SetLoss(double loss) { m_Shape.loss = loss; }

  void Stop()
  {
    m_SideA.Shutdown(0);
    m_SideB.Shutdown(0);
  }

  uint64_t forwarded = 0;
  uint64_t dropped = 0;

private:
  static unsigned short Port(kxdadivor::NativeUdpSocket& socket)
  {
    boost::system::error_code error;
    return socket.LocalEndpoint(error).port();
  }

  void Receive(kxdadivor::NativeUdpSocket& from, kxdadivor::NativeUdpSocket& to,
               const boost::asio::ip::udp::endpoint& target)
  {
    auto datagram = std::make_shared<std::vector<unsigned char>>(65536);
    auto sender = std::make_shared<boost::asio::ip::udp::endpoint>();
    from.NativeSocket().async_receive_from(
        boost::asio::buffer(*datagram), *sender,
        [this, &from, &to, target, datagram, sender](const boost::system::error_code& error, size_t n) {
          if (error)
          {
            return;
          }
          datagram->resize(n);
          if (std::uniform_real_distribution<double>(0, 1)(m_Random) < m_Shape.loss)
          {
            ++dropped;
          }
          else
          {
            ++forwarded;
            const auto jitter = m_Shape.jitter.count() == 0
                                    ? 0
                                    : std::uniform_int_distribution<int64_t>(0, m_Shape.jitter.count())(m_Random);
            const auto delay = m_Shape.delay + std::chrono::microseconds(jitter);
            if (delay.count() == 0)
            {
              to.NativeSocket().send_to(boost::asio::buffer(*datagram), target);
            }
            else
            {
              auto timer = std::make_shared<boost::asio::steady_timer>(m_Io, delay);
              timer->async_wait([timer, datagram, &to, target](const boost::system::error_code& e) {
                if (!e && to.IsOpen())
                {
                  boost::system::error_code ignored;
                  to.NativeSocket().send_to(boost::asio::buffer(*datagram), target, 0, ignored);
                }
              });
            }
          }
          Receive(from, to, target);
        });
  }

  boost::asio::io_context& m_Io;
  Shape m_Shape;
  std::mt19937 m_Random;
  kxdadivor::NativeUdpSocket m_SideA;
  kxdadivor::NativeUdpSocket m_SideB;
  boost::asio::ip::udp::endpoint m_A;
  boost::asio::ip::udp::endpoint m_B;
};

// A UDP connection with transmission control in the shape the controls expect of theirs: a
// send queue in lanes, flow control asked before each normal datagram, control commands ahead of
// data, every received datagram through the transmission control and then the receive caches.
class LoopbackUdpConnection : public kxdadivor::IUdpConnection
{
public:
  using Delivery = std::function<void(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>&)>;

  LoopbackUdpConnection(boost::asio::io_context& io, int32_t version, Delivery delivery)
    : m_Socket(io, kxhelper::IPProtocolIPv4)
    , m_Statistics(30)
    , m_Delivery(std::move(delivery))
  {
    m_Context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
    m_Context.timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(io);
    m_Transmission = kxdadivor::UdpTransmissionControl::Create(version, *this, m_Context);
  }

  ~LoopbackUdpConnection() override { Stop(); }

  unsigned short LocalPort()
  {
    boost::system::error_code error;
    return m_Socket.LocalEndpoint(error).port();
  }

  void Start(unsigned short remotePort)
  {
    m_Socket.RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), remotePort};
    m_Transmission->SetSendTrigger([this] { TrySend(); });
    m_Transmission->Start();
    Receive();
  }

  void Stop()
  {
    if (!m_Stopped)
    {
      m_Stopped = true;
      m_Transmission->Stop();
      m_Socket.Shutdown(0);
    }
  }

  // Sends one framed command as numbered data.
  void Send(const std::vector<unsigned char>& framed)
  {
    auto buffer = boost::make_shared<TestPlcCmdBuffer>(framed.data(), framed.size());
    m_Transmission->PrepareBuffer(buffer);
    Queue(buffer);
  }

  uint64_t GetConnectionId() const override { return 1; }
  bool IsStopped() const override { return m_Stopped; }
  void SendCommand(const kxhelper::CCommand& command) override
  {
    std::vector<unsigned char> framed = {0x17, 0x24, static_cast<unsigned char>(command.type),
                                         static_cast<unsigned char>(command.length),
                                         static_cast<unsigned char>(command.length >> 8)};
    // Scrambled as the framing of the command's type asks.
    command.AppendPayload(framed);
    auto buffer = boost::make_shared<TestPlcCmdBuffer>(framed.data(), framed.size());
    buffer->SetControl(true);
    Queue(buffer);
  }
  void SendBuffer(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) override
  {
    buffer->SetControl(true);
    Queue(buffer);
  }
  void AddStatistic(int counter, uint32_t amount) override
  {
    m_Statistics.Add(counter, amount);
    counters[counter] += amount;
  }
  void UsePacketLossControl(int32_t) override {}
  void EndRemoteSession(int32_t reason) override { endReasons.push_back(reason); }

  // Set-up operations: a link made complete at construction uses none of them.
  kxasyncwrapper::IStrand& GetStrand() override { return *m_Context.strand; }
  kxdadivor::IUdpSocket& GetSocket() override { return m_Socket; }
  boost::shared_ptr<kxdadivor::UdpCmdBufferFactory> GetBufferFactory() const override { return {}; }
  boost::shared_ptr<kxdadivor::UdpFirewallConsideration> GetFirewallConsideration() const override { return {}; }
  void SetFirewallConsideration(const boost::shared_ptr<kxdadivor::UdpFirewallConsideration>&) override {}
  kxhelper::IPProtocol GetIPProtocol() const override { return kxhelper::IPProtocolIPv4; }
  uint16_t GetOwnTag() const override { return 0; }
  void SetPeerTag(uint16_t) override {}
  uint16_t GetMaxDatagramSize() const override { return 1008; }
  void RaiseMaxDatagramSize(uint16_t) override {}
  bool IsHeartbeatDisabled() const override { return false; }
  void SetHeartbeatDisabled(bool) override {}
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier() const override { return {}; }
  void SetRemoteAddress(const boost::asio::ip::address&) override {}
  void SetRemotePort(uint16_t) override {}
  void HandleRead(const boost::system::error_code&, std::size_t,
                  const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  void Close(bool) override { Stop(); }

  uint64_t GetPendingBytes() const { return m_Queue.GetBytes(); }
  // What a leaving UDP carrier hands over is taken from these.
  const kxdadivor::UdpTransmissionControl& GetTransmissionControl() const { return *m_Transmission; }
  const kxdadivor::UdpSendQueue& GetSendQueue() const { return m_Queue; }
  uint64_t datagramsSent = 0;
  uint64_t bytesSent = 0;
  std::map<int, uint64_t> counters;
  std::vector<int32_t> endReasons;

private:
  void Queue(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer)
  {
    kxdadivor::SendQueueItem entry;
    entry.Buffer = buffer;
    m_Queue.Push(entry);
    TrySend();
  }

  void TrySend()
  {
    if (m_Writing || m_Stopped)
    {
      return;
    }
    if (!m_Queue.HasControlEntries() && !m_Queue.HasUnnumberedEntries() &&
        (m_Queue.IsEmpty() || !m_Transmission->CanSend()))
    {
      return;
    }
    const kxdadivor::SendQueueItem entry = m_Queue.Pop();
    m_Transmission->OnSend(entry);
    m_Queue.AddBytesInFlight(entry);
    m_Writing = true;
    ++datagramsSent;
    bytesSent += entry.Buffer->Size();
    m_Socket.AsyncSend(boost::static_pointer_cast<kxdadivor::IUdpCmdBuffer>(entry.Buffer), [this, entry](const boost::system::error_code&, size_t) {
      m_Queue.RemoveBytesInFlight(entry);
      m_Writing = false;
      TrySend();
    });
  }

  void Receive()
  {
    auto buffer = boost::make_shared<TestPlcCmdBuffer>();
    m_Socket.AsyncReceiveFrom(buffer, m_Sender, [this, buffer](const boost::system::error_code& error, size_t n) {
      if (error || m_Stopped)
      {
        return;
      }
      buffer->Commit(n);
      if (const auto out = m_Transmission->ProcessReceivedBuffer(buffer))
      {
        m_Delivery(out);
      }
      while (const auto next = m_Transmission->GetNextCachedCommand())
      {
        m_Delivery(next);
      }
      Receive();
    });
  }

  kxdadivor::NativeUdpSocket m_Socket;
  kxdadivor::UdpStatistics m_Statistics;
  kxdadivor::UdpControlContext m_Context;
  std::unique_ptr<kxdadivor::UdpTransmissionControl> m_Transmission;
  kxdadivor::UdpSendQueue m_Queue;
  Delivery m_Delivery;
  boost::asio::ip::udp::endpoint m_Sender;
  bool m_Writing = false;
  bool m_Stopped = false;
};

} // namespace kxdadivortest
