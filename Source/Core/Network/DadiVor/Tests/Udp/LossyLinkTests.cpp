#include "Core/Network/DadiVor/Tests/LossyLink.h"

#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"

#include <gmock/gmock.h>

#include <iostream>

namespace LossyLinkTests
{

using kxdadivortest::LoopbackUdpConnection;
using kxdadivortest::LossyRelay;

struct LinkCase
{
  int32_t version;
  double loss;
};

class LossyLink : public ::testing::TestWithParam<LinkCase>
{
};

// 10,000 numbered data-stream commands from A to B arrive complete and in order, through a relay
// that drops, delays and reorders datagrams in both directions.
TEST_P(LossyLink, TenThousandCommandsArriveCompleteAndInOrder)
{
  std::cout << "lossy link: loopback relay (no netem), version " << GetParam().version + 1 << ", loss "
            << GetParam().loss << std::endl;
  constexpr uint32_t Count = 10000;
  boost::asio::io_context io;
  // 5 ms each way: round trips above the 10 ms tick of version 2, as on a real path.
  LossyRelay relay(io, {GetParam().loss, std::chrono::microseconds(5000), std::chrono::microseconds(1000)});
  std::vector<uint32_t> received;
  bool inOrder = true;
  LoopbackUdpConnection a(io, GetParam().version, [](const auto&) {});
  LoopbackUdpConnection b(io, GetParam().version, [&](const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) {
    const auto bytes = buffer->GetStreambuf().data();
    const auto* data = static_cast<const unsigned char*>(bytes.data());
    const uint32_t id = kxhelper::LittleEndian::Read<uint32_t>(data + 9);
    inOrder = inOrder && id == received.size() + 1;
    received.push_back(id);
  });
  relay.Start(a.LocalPort(), b.LocalPort());
  a.Start(relay.PortForA());
  b.Start(relay.PortForB());

  uint32_t next = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (received.size() < Count && std::chrono::steady_clock::now() < deadline)
  {
    // Keep a few hundred kilobytes queued, as a sender would.
    while (next <= Count && a.GetPendingBytes() < 256 * 1024)
    {
      const auto buffer = kxdadivortest::DataStreamBuffer(1, next++, 0, 400);
      const auto data = buffer->GetStreambuf().data();
      const auto* begin = static_cast<const unsigned char*>(data.data());
      a.Send(std::vector<unsigned char>(begin, begin + data.size()));
    }
    io.run_for(std::chrono::milliseconds(5));
  }
  a.Stop();
  b.Stop();
  relay.Stop();
  io.restart();
  io.poll();

  EXPECT_EQ(received.size(), Count);
  EXPECT_TRUE(inOrder);
  EXPECT_TRUE(a.endReasons.empty());
  EXPECT_TRUE(b.endReasons.empty());
  if (GetParam().loss > 0)
  {
    EXPECT_GT(relay.dropped, 0u);
    EXPECT_GT(a.counters[kxdadivor::UdpStatistics::Resent], 0u);
  }
  std::cout << "sent " << a.datagramsSent << " datagrams for " << Count << " commands, dropped " << relay.dropped
            << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Generations, LossyLink,
                         ::testing::Values(LinkCase{0, 0.0}, LinkCase{0, 0.05}, LinkCase{1, 0.0}, LinkCase{1, 0.05}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                           return "V" + std::to_string(info.param.version + 1) + "Loss" +
                                  std::to_string(static_cast<int>(info.param.loss * 100));
                         });

} // namespace LossyLinkTests
