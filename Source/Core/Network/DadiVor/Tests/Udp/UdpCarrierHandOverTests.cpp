// A UDP path that breaks in the middle of a stream of numbered commands: the sender's deactivation
// state, filled from its real transmission control and send queue, flushes what the partner has
// not acknowledged; the partner's state, filled from its own transmission control, delivers what
// its receive caches had not released. Together the partner sees every command once, in order.
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/LossyLink.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <iostream>

namespace UdpCarrierHandOverTests
{

using kxdadivortest::LoopbackUdpConnection;
using kxdadivortest::LossyRelay;

kxdadivor::UdpSendBufferSnapshot TakeSnapshot(const LoopbackUdpConnection& connection)
{
  std::unique_ptr<kxdadivor::CUDPSendCache> cache;
  kxdadivor::PacketNumber lastReceived;
  connection.GetTransmissionControl().GetSendBufferSnapshot(cache, lastReceived);
  kxdadivor::UdpSendBufferSnapshot snapshot(std::move(cache), lastReceived);
  snapshot.AddQueuedBuffers(connection.GetSendQueue());
  return snapshot;
}

TEST(UdpCarrierHandOver, EveryCommandArrivesOnceInOrderAcrossTheBreak)
{
  for (int32_t version : {0, 1})
  {
    SCOPED_TRACE(version);
    std::cout << "hand-over: loopback relay (no netem), version " << version + 1 << ", loss 0.3" << std::endl;
    constexpr uint32_t Count = 400;
    boost::asio::io_context io;
    LossyRelay relay(io, {0.3, std::chrono::microseconds(1000), std::chrono::microseconds(1000)});
    std::vector<uint32_t> overUdp;
    const auto idOf = [](const unsigned char* payload) { return kxhelper::LittleEndian::Read<uint32_t>(payload + 4); };
    LoopbackUdpConnection a(io, version, [](const auto&) {});
    LoopbackUdpConnection b(io, version, [&](const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) {
      const auto bytes = buffer->GetStreambuf().data();
      overUdp.push_back(idOf(static_cast<const unsigned char*>(bytes.data()) + 5));
    });
    relay.Start(a.LocalPort(), b.LocalPort());
    a.Start(relay.PortForA());
    b.Start(relay.PortForB());
    for (uint32_t id = 1; id <= Count; ++id)
    {
      const auto buffer = kxdadivortest::DataStreamBuffer(1, id, 0, 300);
      const auto data = buffer->GetStreambuf().data();
      const auto* begin = static_cast<const unsigned char*>(data.data());
      a.Send(std::vector<unsigned char>(begin, begin + data.size()));
    }
    // The path breaks once part of the stream got through.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (overUdp.size() < Count / 4 && std::chrono::steady_clock::now() < deadline)
    {
      io.run_for(std::chrono::milliseconds(2));
    }
    a.Stop();
    b.Stop();
    relay.Stop();
    io.restart();
    io.poll();
    ASSERT_GE(overUdp.size(), Count / 4);
    ASSERT_LT(overUdp.size(), Count);

    kxdadivor::UdpCarrierDeactivationState sender(kxhelper::CarrierType::UdpToPartner);
    sender.SetSendBufferSnapshot(TakeSnapshot(a));
    kxdadivor::UdpCarrierDeactivationState receiver(kxhelper::CarrierType::UdpToPartner);
    receiver.SetSendBufferSnapshot(TakeSnapshot(b));
    const auto session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
    ASSERT_FALSE(sender.GetFlushCommands().empty());
    for (const kxhelper::CCommand& flush : sender.GetFlushCommands())
    {
      receiver.ProcessRemoteDeactivationState(flush, *session);
    }
    // A second flush of the same state (a switch back and forth) delivers nothing more.
    for (const kxhelper::CCommand& flush : sender.GetFlushCommands())
    {
      receiver.ProcessRemoteDeactivationState(flush, *session);
    }

    std::vector<uint32_t> all = overUdp;
    for (const auto& received : session->GetReceived())
    {
      ASSERT_EQ(received.type, 107);
      all.push_back(idOf(received.payload.data()));
    }
    ASSERT_EQ(all.size(), Count);
    for (uint32_t i = 0; i < Count; ++i)
    {
      ASSERT_EQ(all[i], i + 1);
    }
  }
}

} // namespace UdpCarrierHandOverTests
