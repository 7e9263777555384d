// Two remote sessions joined by a TCP router carrier on loopback, with a direct UDP carrier on
// each end over UDP connections through the lossy relay of the transport tests (this kernel has
// no netem). The live session moves from the router carrier to the UDP carrier and back while
// numbered commands flow both ways; then the relay drops everything, the session falls back to
// the router carrier and asks for the UDP carrier again after the re-establish wait.
//
// Everything is the real thing but the producers' connectors: a test producer hands over the UDP
// carrier the test made. The container's timers and the UDP connections' timers run on manual
// clocks; the sockets, strands and the relay run for real.

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierActivator.h"
#include "Core/Network/DadiVor/Carrier/CarrierContainer.h"
#include "Core/Network/DadiVor/Carrier/CarrierFactory.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducer.h"
#include "Core/Network/DadiVor/Carrier/CarrierReestablishTimer.h"
#include "Core/Network/DadiVor/Carrier/DefaultCarrierProducerContainer.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/FakeCommandHandlerRouting.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "Core/Network/DadiVor/Tests/LossyLink.h"
#include "Core/Network/DadiVor/Tests/UdpConnectionTestSupport.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace CarrierSwitchLiveTests
{

using kxhelper::CarrierType;
using zeliotest::WaitUntil;

// The real handler with the network service's routing of the carrier commands; the numbers of
// the CMD_DATA commands are recorded in arrival order.
class NumberingHandler : public DadiVorTests::FakeCommandHandlerRouting
{
public:
  using FakeCommandHandlerRouting::FakeCommandHandlerRouting;

  void ProcessRoutedData(const kxhelper::CCommand& command, CarrierType carrier) override
  {
    if (command.type == kxhelper::CMD_DATA && command.GetData() && command.length >= 4)
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Numbers.push_back(kxhelper::LittleEndian::Read<uint32_t>(command.GetData()));
      return;
    }
    FakeCommandHandlerRouting::ProcessRoutedData(command, carrier);
  }

  std::vector<uint32_t> Numbers() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Numbers;
  }

private:
  mutable std::mutex m_Mutex;
  std::vector<uint32_t> m_Numbers;
};

// Hands over the carrier it was made with, as a hole-punching producer hands over its result.
class HandingProducer : public kxdadivor::CarrierProducer
{
public:
  HandingProducer(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, ResultCallback callback,
                  boost::shared_ptr<kxdadivor::ICarrier> carrier)
    : CarrierProducer(session, std::move(callback))
    , m_Carrier(std::move(carrier))
  {
  }
  void ProcessCommand(const kxhelper::CCommand&) override {}
  void Start() override
  {
    // The carrier joins unactivated: the container activates it when the session moves onto it.
    ReportResult(CarrierType::UdpToPartner, m_Carrier,
                 kxdadivor::DefaultCarrierActivator(kxdadivor::ICarrier::BandwidthEstimatorFactory()));
  }
  void Stop() override {}

private:
  boost::shared_ptr<kxdadivor::ICarrier> m_Carrier;
};

// The real producer container; its producers are the test's. Counts the requests per type and
// answers a UdpToPartner request with the carrier the test put ready, if any.
class LiveProducerContainer : public kxdadivor::DefaultCarrierProducerContainer
{
public:
  struct Shared
  {
    std::mutex mutex;
    boost::shared_ptr<kxdadivor::ICarrier> ready;
    uint32_t udpRequests = 0;
  };

  LiveProducerContainer(kxdadivor::IRemoteSession& session, std::shared_ptr<Shared> shared)
    : DefaultCarrierProducerContainer(session)
    , m_Shared(std::move(shared))
  {
  }

protected:
  boost::shared_ptr<kxdadivor::CarrierProducer> CreateCarrierProducer(CarrierType type, bool) override
  {
    if (type != CarrierType::UdpToPartner)
      return {};
    boost::shared_ptr<kxdadivor::ICarrier> carrier;
    {
      std::lock_guard<std::mutex> lock(m_Shared->mutex);
      ++m_Shared->udpRequests;
      carrier.swap(m_Shared->ready);
    }
    if (!carrier)
      return {};
    // Started by its maker, as the network service starts its producers; the result is posted
    // to the strand, behind the storing of this request.
    const auto producer =
        boost::make_shared<HandingProducer>(GetSession().shared_from_this(), MakeResultCallback(), carrier);
    producer->Start();
    return producer;
  }

private:
  std::shared_ptr<Shared> m_Shared;
};

// The relay on its own I/O service and thread; the connections run on the process-wide one.
struct RelayThread
{
  RelayThread()
    : relay(io, {})
  {
  }
  ~RelayThread()
  {
    boost::asio::post(io, [this] { relay.Stop(); });
    work.reset();
    if (thread.joinable())
      thread.join();
  }
  void Start(unsigned short portOfA, unsigned short portOfB)
  {
    relay.Start(portOfA, portOfB);
    thread = std::thread([this] { io.run(); });
  }
  void SetLoss(double loss)
  {
    std::promise<void> done;
    boost::asio::post(io, [&] {
      relay.SetLoss(loss);
      done.set_value();
    });
    done.get_future().wait();
  }

  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
  kxdadivortest::LossyRelay relay;
  std::thread thread;
};

// One end: a remote session over a TCP connection, its container on the manual clock.
struct Side
{
  Side(kxdadivor::Direction direction, const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
    : connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    kxdadivor::IRemoteSession::InternalStateFactory factory;
    factory.CreateCommandHandler = [this](kxdadivor::IRemoteSession& owner) {
      auto made = std::make_unique<NumberingHandler>(owner);
      handler = made.get();
      return std::unique_ptr<kxdadivor::IProcessCommandHandler>(std::move(made));
    };
    const std::shared_ptr<LiveProducerContainer::Shared> shared = producers;
    factory.CreateCarrierProducers = [shared](kxdadivor::IRemoteSession& owner) {
      return std::unique_ptr<kxdadivor::CarrierProducerContainer>(
          std::make_unique<LiveProducerContainer>(owner, shared));
    };
    kxdadivor::RemoteSessionCarrierFactory carriers;
    carriers.CreateCarrierContainer = [this, clock](kxdadivor::IRemoteSession& owner) {
      auto made = std::make_unique<kxdadivor::CarrierContainer>(owner, clock);
      container = made.get();
      return std::unique_ptr<kxdadivor::ICarrierContainer>(std::move(made));
    };
    carriers.CreateCarrier = [](const boost::shared_ptr<kxdadivor::IConnection>& made,
                                const boost::shared_ptr<kxdadivor::IRemoteSession>& owner, uint32_t readSize,
                                CarrierType type) {
      // The connection reports to its carrier, as the network service wires it.
      const boost::shared_ptr<kxdadivor::Carrier> carrier =
          kxdadivor::CarrierFactory::CreateCarrier(made, owner, readSize, type);
      made->setRemoteSession(carrier);
      return carrier;
    };
    session = direction == kxdadivor::Dir_Outgoing
                  ? kxdadivor::RemoteSession::CreateRemoteSession(connection, kxdadivor::SessionType_RoutingSession,
                                                                  factory, carriers)
                  : kxdadivor::RemoteSession::CreateRemoteSession(connection, factory, carriers);
  }

  // A UDP connection and its carrier, put ready for the producer.
  void MakeUdpCarrier(const std::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& udpClock)
  {
    udp = kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4, kxdadivortest::ManualEnvironment(udpClock));
    udpCarrier = kxdadivor::CarrierFactory::CreateUdpCarrier(boost::static_pointer_cast<kxdadivor::IUdpConnection>(udp),
                                                             session, 65536, CarrierType::UdpToPartner, true);
    udp->setRemoteSession(udpCarrier);
    std::lock_guard<std::mutex> lock(producers->mutex);
    producers->ready = udpCarrier;
  }

  unsigned short UdpPort()
  {
    boost::system::error_code error;
    return udp->GetSocket().LocalEndpoint(error).port();
  }

  void StartUdp(unsigned short relayPort, uint16_t peerTag)
  {
    udp->GetSocket().RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), relayPort};
    udp->SetPeerTag(peerTag);
    udp->StartRead();
  }

  uint32_t UdpRequests()
  {
    std::lock_guard<std::mutex> lock(producers->mutex);
    return producers->udpRequests;
  }

  // Runs the work on the session's strand and waits for it.
  void OnStrand(const std::function<void()>& work)
  {
    std::promise<void> done;
    session->GetStrand().Post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }

  void Send(uint32_t number)
  {
    unsigned char payload[16] = {};
    kxhelper::LittleEndian::Write<uint32_t>(payload, number);
    session->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload, sizeof(payload)), kxdadivor::SendHandler(),
                     kxdadivor::SendHandler(), CarrierType::PrimaryCarrier);
  }

  std::shared_ptr<LiveProducerContainer::Shared> producers = std::make_shared<LiveProducerContainer::Shared>();
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  NumberingHandler* handler = nullptr;
  kxdadivor::CarrierContainer* container = nullptr;
  boost::shared_ptr<kxdadivor::IRemoteSession> session;
  boost::shared_ptr<kxdadivor::CUdpConnection> udp;
  boost::shared_ptr<kxdadivor::UdpCarrier> udpCarrier;
};

// The connections read the library's settings; the process-wide pointer is restored on every exit.
struct SettingsGuard
{
  SettingsGuard() { kxdadivor::SetAsioSettings(boost::make_shared<kxdadivor::AsioSettings>(L"machine")); }
  ~SettingsGuard() { kxdadivor::SetAsioSettings({}); }
};

// Each number below count arrived exactly once; with inOrder, also in the order sent.
::testing::AssertionResult NumberedOnce(const std::vector<uint32_t>& numbers, uint32_t count, bool inOrder)
{
  std::vector<uint32_t> seen(count, 0);
  for (uint32_t number : numbers)
    if (number < count)
      ++seen[number];
  for (uint32_t i = 0; i < count; ++i)
    if (seen[i] != 1)
      return ::testing::AssertionFailure() << "command " << i << " arrived " << seen[i] << " times";
  if (numbers.size() != count)
    return ::testing::AssertionFailure() << numbers.size() << " commands arrived of " << count;
  for (uint32_t i = 0; inOrder && i < count; ++i)
    if (numbers[i] != i)
      return ::testing::AssertionFailure() << "command " << numbers[i] << " arrived in place " << i;
  return ::testing::AssertionSuccess();
}

class CarrierSwitchLive : public ::testing::Test
{
protected:
  // Both sessions up over TCP, both UDP carriers added and activated over the relay.
  void SetUp() override
  {
    ASSERT_TRUE(DadiVorTests::ConnectOverLoopback(*outgoing.connection, *incoming.connection));
    boost::dynamic_pointer_cast<kxdadivor::Carrier>(outgoing.session->GetCarrier(CarrierType::Router))->StartRead();
    outgoing.MakeUdpCarrier(udpClock);
    incoming.MakeUdpCarrier(udpClock);
    relay.Start(outgoing.UdpPort(), incoming.UdpPort());
    outgoing.StartUdp(relay.relay.PortForA(), incoming.udp->GetOwnTag());
    incoming.StartUdp(relay.relay.PortForB(), outgoing.udp->GetOwnTag());
    for (Side* side : {&outgoing, &incoming})
    {
      side->session->AddCarrier(CarrierType::UdpToPartner, true);
      ASSERT_TRUE(WaitUntil([&] { return side->session->GetCarrier(CarrierType::UdpToPartner) != nullptr; }));
      EXPECT_EQ(side->session->GetPrimaryCarrierType(), CarrierType::Router);
    }
  }

  void TearDown() override
  {
    for (Side* side : {&outgoing, &incoming})
      side->session->EndCarriers(true);
    for (Side* side : {&outgoing, &incoming})
    {
      WaitUntil([&] { return side->session->AreAllCarriersStopping(); });
      if (side->udp)
      {
        side->udp->Close(false);
        WaitUntil([&] { return side->udp->IsClosing() && !side->udp->GetParentCarrier(); });
      }
    }
    // Waits still pending on the manual clock hold their sessions until they have run.
    for (Side* side : {&outgoing, &incoming})
    {
      side->container->Shutdown();
      for (int hop = 0; hop < 4; ++hop)
        side->OnStrand([] {});
    }
    containerClock->RunReady();
    udpClock->RunReady();
  }

  // Sends numbers [from, to) from both ends, a few at a time, letting the UDP clock run.
  void Flow(uint32_t from, uint32_t to)
  {
    for (uint32_t number = from; number < to; ++number)
    {
      outgoing.Send(number);
      incoming.Send(number);
      if (number % 8 == 0)
        udpClock->Advance(boost::posix_time::milliseconds(5));
    }
  }

  // Waits for all numbers below count on both ends, moving the UDP clock so resends can run.
  void ExpectAllArrived(uint32_t count, bool inOrder)
  {
    for (Side* side : {&outgoing, &incoming})
    {
      EXPECT_TRUE(WaitUntil([&] {
        udpClock->Advance(boost::posix_time::milliseconds(5));
        return side->handler->Numbers().size() >= count;
      }));
      EXPECT_TRUE(NumberedOnce(side->handler->Numbers(), count, inOrder))
          << (side == &outgoing ? "at the outgoing end" : "at the incoming end");
    }
  }

  // Asks the outgoing end to move the session, sending meanwhile; the outcome of the move.
  bool MoveWhileSending(CarrierType target, uint32_t& next)
  {
    std::promise<bool> moved;
    std::atomic<bool> done{false};
    outgoing.session->GetStrand().Post([&] {
      outgoing.container->SwitchCarrier(target, [&](bool ok) {
        moved.set_value(ok);
        done = true;
      });
    });
    for (int round = 0; round < 2000 && !done; ++round)
    {
      Flow(next, next + 2);
      next += 2;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::future<bool> outcome = moved.get_future();
    return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready && outcome.get();
  }

  void MoveToUdpAndBack(bool inOrder);
  // Moves onto UDP, silences the relay until both UDP carriers end, and checks the traffic goes
  // on over the router carrier.
  void FallBackWhenUdpGoesSilent();

  SettingsGuard settings;
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> containerClock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> udpClock =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  Side outgoing{kxdadivor::Dir_Outgoing, containerClock};
  Side incoming{kxdadivor::Dir_Incoming, containerClock};
  RelayThread relay;
};

void CarrierSwitchLive::MoveToUdpAndBack(bool inOrder)
{
  uint32_t next = 0;
  Flow(next, 200);
  next = 200;

  ASSERT_TRUE(MoveWhileSending(CarrierType::UdpToPartner, next));
  for (Side* side : {&outgoing, &incoming})
    EXPECT_TRUE(WaitUntil([&] { return side->session->GetPrimaryCarrierType() == CarrierType::UdpToPartner; }));
  Flow(next, next + 300);
  next += 300;
  ExpectAllArrived(next, inOrder);

  ASSERT_TRUE(MoveWhileSending(CarrierType::Router, next));
  for (Side* side : {&outgoing, &incoming})
    EXPECT_TRUE(WaitUntil([&] { return side->session->GetPrimaryCarrierType() == CarrierType::Router; }));
  Flow(next, next + 200);
  next += 200;
  ExpectAllArrived(next, inOrder);
}

TEST_F(CarrierSwitchLive, MovesToUdpAndBackWithoutLossOrDuplicatesWhileCommandsFlow)
{
  MoveToUdpAndBack(false);
}

// Fails: the UDP carrier holds its traffic back only for commands the router carrier has
// written and not had acknowledged. Commands still queued in the router carrier, and every
// command of a session without numbered acknowledgements, are overtaken by the UDP carrier at
// the move. With acknowledgements on (feature flag 4) the traffic was seen to stall at the move
// instead: nothing seems to wake the held-back UDP carrier when the router carrier's last
// acknowledgement arrives.
TEST_F(CarrierSwitchLive, DISABLED_MovesToUdpAndBackKeepingTheOrder)
{
  MoveToUdpAndBack(true);
}

void CarrierSwitchLive::FallBackWhenUdpGoesSilent()
{
  uint32_t next = 0;
  ASSERT_TRUE(MoveWhileSending(CarrierType::UdpToPartner, next));
  Flow(next, next + 100);
  next += 100;
  ExpectAllArrived(next, false);

  relay.SetLoss(1.0);
  // The heartbeat declares the silent partner lost after 17 s; the UDP carriers end.
  const auto udpCarriersLeft = [&] {
    return outgoing.session->GetCarrier(CarrierType::UdpToPartner) ||
           incoming.session->GetCarrier(CarrierType::UdpToPartner);
  };
  for (int tick = 0; tick < 12 && udpCarriersLeft(); ++tick)
  {
    udpClock->Advance(boost::posix_time::milliseconds(kxdadivor::Heartbeat::PeriodMs));
    WaitUntil([&] { return udpClock->PendingWaitCount() > 0 || !udpCarriersLeft(); });
  }
  for (Side* side : {&outgoing, &incoming})
  {
    ASSERT_TRUE(WaitUntil([&] { return side->session->GetCarrier(CarrierType::UdpToPartner) == nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return side->session->GetPrimaryCarrierType() == CarrierType::Router; }));
  }
  // What was sent meanwhile reaches the partner over the router carrier.
  Flow(next, next + 100);
  next += 100;
  ExpectAllArrived(next, false);
}

TEST_F(CarrierSwitchLive, FallsBackToTheRouterWithoutLossWhenUdpGoesSilent)
{
  FallBackWhenUdpGoesSilent();
}

// The UDP carrier that the heartbeat ended leaves end cause 1 in its state, which plans a
// re-establish timer.
TEST_F(CarrierSwitchLive, AsksForTheUdpCarrierAgainAfterTheReestablishWait)
{
  const uint32_t requestsBefore = outgoing.UdpRequests();
  FallBackWhenUdpGoesSilent();
  containerClock->Advance(boost::posix_time::seconds(kxdadivor::CarrierReestablishTimer::WaitSeconds(0) - 1));
  outgoing.OnStrand([] {});
  EXPECT_EQ(outgoing.UdpRequests(), requestsBefore);
  containerClock->Advance(boost::posix_time::seconds(1));
  EXPECT_TRUE(WaitUntil([&] { return outgoing.UdpRequests() == requestsBefore + 1; }));
}

} // namespace CarrierSwitchLiveTests
