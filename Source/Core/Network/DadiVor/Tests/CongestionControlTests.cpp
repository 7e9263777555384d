// Congestion notices: the high- and low-water marks with their hysteresis, the count's floor, the
// throttled overload line, and a carrier writing over real TCP to a peer that stops reading.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/CongestionControl.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace DadiVorTests
{

std::pair<uint32_t, uint32_t> NoticeOf(const kxhelper::CCommand& command)
{
  EXPECT_EQ(command.type, kxhelper::CMD_CONGESTION_CONTROL);
  kxhelper::BCommand notice;
  notice.DeserializeFromByteArray(
      kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(command.GetData(), command.GetData() + command.length)));
  EXPECT_EQ(notice.GetCommandClass(), 9);
  EXPECT_EQ(notice.GetParamInt(102).second, 7);
  return {notice.GetParamUInt(100).second, notice.GetParamUInt(101).second};
}

TEST(CongestionControl, NoticesAtTheMarksWithHysteresis)
{
  CarrierUnderTest test;
  kxdadivor::CongestionControl control(60000, 20000, test.carrier.get());
  control.SetSender(test.session);

  control.BytesToSend(60000);
  EXPECT_FALSE(control.IsCongested());
  control.BytesToSend(1);
  EXPECT_TRUE(control.IsCongested());
  ASSERT_EQ(test.session->sentCommands.size(), 1u);
  EXPECT_EQ(NoticeOf(test.session->sentCommands[0]), std::make_pair(1u, 60001u));

  control.BytesWereSent(40001);
  EXPECT_TRUE(control.IsCongested());
  control.BytesWereSent(1);
  EXPECT_FALSE(control.IsCongested());
  ASSERT_EQ(test.session->sentCommands.size(), 2u);
  EXPECT_EQ(NoticeOf(test.session->sentCommands[1]), std::make_pair(2u, 19999u));

  // Without a sender the state still changes.
  control.SetSender(boost::weak_ptr<kxdadivor::IRemoteSender>());
  control.BytesToSend(100000);
  EXPECT_TRUE(control.IsCongested());
  EXPECT_EQ(test.session->sentCommands.size(), 2u);
}

TEST(CongestionControl, MoreBytesSentThanOutstandingIsLoggedAndFloorsAtZero)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test;
  kxdadivor::CongestionControl control(60000, 20000, test.carrier.get());
  control.BytesToSend(100);
  control.BytesWereSent(500);
  EXPECT_EQ(control.GetOutstandingBytes(), 0u);
  EXPECT_TRUE(
      capture.Contains(L"CongestionControl::BytesWereSent(): ClientID=7 NumBytes=500 OutstandingBytesToSend=100"));
}

TEST(CongestionControl, OverloadLineAtMostOncePerSecond)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test;
  kxdadivor::CongestionControl control(60000, 20000, test.carrier.get());
  uint64_t now = 50000;
  control.SetTickClock([&now] { return now; });
  auto lines = [&capture] {
    size_t count = 0;
    for (const std::wstring& text : capture.Texts())
      count += text.rfind(L"CongestionControl::BytesToSend(): ClientID=7 OutstandingBytesToSend=", 0) == 0;
    return count;
  };

  control.BytesToSend(1200000);
  EXPECT_EQ(lines(), 0u);
  control.BytesToSend(100000);
  EXPECT_TRUE(capture.Contains(L"CongestionControl::BytesToSend(): ClientID=7 OutstandingBytesToSend=1300000"));
  control.BytesToSend(1);
  now += 1000;
  control.BytesToSend(1);
  EXPECT_EQ(lines(), 1u);
  now += 1;
  control.BytesToSend(1);
  EXPECT_EQ(lines(), 2u);
}

TEST(CongestionControl, HoldsBackAWriterToAPeerThatStopsReadingOverTcp)
{
  boost::asio::io_context context;
  boost::asio::ip::tcp::acceptor acceptor(
      context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  // Small socket buffers: the kernel takes little before the writes wait for the peer.
  acceptor.set_option(boost::asio::socket_base::receive_buffer_size(16384));
  const auto session =
      boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_RoutingSession, 81);
  session->SetFeatureFlags(4);
  const auto target = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing);
  const auto connection = boost::make_shared<kxdadivor::CTcpConnection>(
      kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp));
  const boost::shared_ptr<TestStreamCarrier> carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
  session->SetCarrier(carrier);
  connection->setRemoteSession(carrier);
  carrier->AddConnection(connection, 65536);
  carrier->SetCongestionListener(target);

  std::atomic<int> connected{0};
  connection->Connect(
      "127.0.0.1", acceptor.local_endpoint().port(), boost::none,
      [&connected](kxdadivor::ConnectResult result) {
        if (result == kxdadivor::ConnectResult::Connected)
          ++connected;
      },
      5);
  boost::asio::ip::tcp::socket peer(context);
  acceptor.accept(peer);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return connected == 1; }));
  connection->GetSocket().set_option(boost::asio::socket_base::send_buffer_size(16384));

  // Far more than the socket buffers hold, while the peer reads nothing.
  constexpr size_t Count = 120;
  constexpr size_t Size = 30000;
  const std::vector<unsigned char> payload(Size, 0x5A);
  for (size_t i = 0; i < Count; ++i)
    carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()),
                     kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
  auto notices = [&target] {
    std::vector<std::pair<uint32_t, uint32_t>> result;
    for (const kxhelper::CCommand& command : target->GetSentCommands())
      result.push_back(NoticeOf(command));
    return result;
  };
  // A write waits for the peer: the commands queued meanwhile go out as one write above the mark.
  std::atomic<uint64_t> read{0};
  std::thread reader([&] {
    std::vector<unsigned char> buffer(65536);
    boost::system::error_code error;
    while (read < Count * Size && !error)
      read += peer.read_some(boost::asio::buffer(buffer), error);
  });
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    const auto seen = notices();
    return read >= Count * Size && !seen.empty() && seen.back().first == 2;
  }));
  reader.join();

  // Congested above 60,000 bytes outstanding, released below 20,000, alternating.
  const auto seen = notices();
  ASSERT_FALSE(seen.empty());
  for (size_t i = 0; i < seen.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].first, i % 2 == 0 ? 1u : 2u);
    if (seen[i].first == 1)
      EXPECT_GT(seen[i].second, 60000u);
    else
      EXPECT_LT(seen[i].second, 20000u);
  }
  EXPECT_EQ(target->GetSentCarrierTypes().front(), kxhelper::CarrierType::BestCarrier);

  peer.close();
  carrier->EndCarrier(false, boost::shared_ptr<kxdadivor::IConnection>());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return session->GetEndedCount() == 1; }));
  session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
}

} // namespace DadiVorTests
