// The UDP carrier over a fake UDP connection: one write per queue, the hold-back behind a router
// carrier with unacknowledged commands, urgent commands, the write path without a connection and
// after a failure, and the deactivation state it leaves.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCarrierConnection.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Tests/TcpCarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <future>

namespace UdpCarrierTests
{

using DadiVorTests::Completion;
using kxhelper::CarrierType;
namespace dv = kxdadivor::error;

// A router carrier whose unacknowledged commands the test decides.
class RouterCarrier : public DadiVorTests::TestStreamCarrier
{
public:
  using TestStreamCarrier::TestStreamCarrier;
  bool HasUnacknowledgedCommands() const override { return unacknowledged; }
  std::atomic<bool> unacknowledged{false};
};

// A command of a type the deactivation state carries over (CMD_DATA_STREAM) with a tag byte.
kxhelper::CCommand StreamCommand(unsigned char tag)
{
  const std::vector<unsigned char> payload(6, tag);
  return kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size());
}

kxhelper::CCommand UrgentCommand()
{
  kxhelper::CCommand command(kxhelper::CMD_DATA_STREAM, "u", 1);
  command.SetSegmentFlags(command.GetSegmentFlags() | kxhelper::CCommand::SegmentQueueBit);
  return command;
}

// The tag byte of the command in a buffer the fake factory made (5 bytes of frame first).
unsigned char TagOf(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer)
{
  return static_cast<const unsigned char*>(buffer->GetStreambuf().data().data())[5];
}

struct UdpCarrierUnderTest
{
  explicit UdpCarrierUnderTest(CarrierType type, bool withConnection = true, bool reestablish = true)
  {
    carrier = boost::make_shared<kxdadivor::UdpCarrier>(session, &session->GetStrand(), type, reestablish);
    carrier->SetConnectionContainer(
        boost::make_shared<kxdadivor::ConnectionContainer>(session->GetRemoteSessionNumber()));
    carrier->SetCmdBufferFactory(factory);
    if (withConnection)
      carrier->AddConnection(connection, 65536);
  }
  ~UdpCarrierUnderTest()
  {
    Settle();
    connection->Release();
    session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
  }
  // Waits until the session's strand has run everything posted before, twice: a step may post one
  // further step.
  void Settle()
  {
    for (int round = 0; round < 2; ++round)
    {
      std::promise<void> done;
      session->GetStrand().Post([&]() { done.set_value(); });
      done.get_future().wait();
    }
  }
  template <typename Result, typename Work>
  Result OnStrand(Work work)
  {
    std::promise<Result> result;
    session->GetStrand().Post([&]() { result.set_value(work()); });
    return result.get_future().get();
  }
  void Activate()
  {
    EXPECT_TRUE(OnStrand<bool>([this] { return carrier->Activate(); }));
  }
  boost::shared_ptr<RouterCarrier> AddRouterCarrier(bool unacknowledged)
  {
    router = boost::make_shared<RouterCarrier>(session, DadiVorTests::TestStreamCarrier::Options(),
                                               boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>());
    router->unacknowledged = unacknowledged;
    session->SetCarrier(router);
    return router;
  }
  // Ends the carrier and returns the state it leaves.
  boost::shared_ptr<kxdadivor::UdpCarrierDeactivationState> End()
  {
    carrier->EndCarrier(false, boost::shared_ptr<kxdadivor::IConnection>());
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return session->GetEndedCount() == 1; }));
    Settle();
    return boost::dynamic_pointer_cast<kxdadivor::UdpCarrierDeactivationState>(session->GetEnded().at(0).state);
  }

  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  boost::shared_ptr<kxdadivortest::FakeUdpCarrierConnection> connection =
      boost::make_shared<kxdadivortest::FakeUdpCarrierConnection>();
  boost::shared_ptr<kxdadivortest::FakeUdpCmdBufferFactory> factory =
      boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>();
  boost::shared_ptr<kxdadivor::UdpCarrier> carrier;
  boost::shared_ptr<RouterCarrier> router;
};

std::vector<unsigned char> Tags(const std::vector<boost::shared_ptr<kxdadivor::ICmdBuffer>>& buffers)
{
  std::vector<unsigned char> tags;
  for (const auto& buffer : buffers)
    tags.push_back(TagOf(buffer));
  return tags;
}

TEST(UdpCarrier, HandsTheQueueToTheConnectionOneWriteAtATime)
{
  UdpCarrierUnderTest test(CarrierType::UdpToPartner);
  test.Activate();
  test.carrier->SendCmd(StreamCommand(1), {}, {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));
  // While the first write is out, further commands queue.
  test.carrier->SendCmd(StreamCommand(2), {}, {});
  test.carrier->SendCmd(StreamCommand(3), {}, {});
  test.Settle();
  ASSERT_EQ(test.connection->Writes().size(), 1u);
  EXPECT_EQ(test.OnStrand<size_t>([&] { return test.carrier->GetPendingBufferCount(); }), 2u);

  test.connection->CompleteWrite();
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 2; }));
  EXPECT_EQ(Tags(test.connection->Writes()[0].buffers), (std::vector<unsigned char>{1}));
  EXPECT_EQ(Tags(test.connection->Writes()[1].buffers), (std::vector<unsigned char>{2, 3}));
  test.connection->CompleteWrite();
  test.Settle();
  EXPECT_EQ(test.carrier->GetBytesSent(), 3u * (11 + 5 + 6));
  EXPECT_EQ(test.OnStrand<size_t>([&] { return test.carrier->GetSendingBufferCount(); }), 0u);
}

TEST(UdpCarrier, DirectCarrierHoldsItsTrafficUntilTheRouterCarrierIsAcknowledged)
{
  UdpCarrierUnderTest test(CarrierType::UdpToPartner);
  test.AddRouterCarrier(true);
  test.Activate();
  EXPECT_TRUE(test.OnStrand<bool>([&] { return test.carrier->IsWaitingForRouterCarrier(); }));
  test.carrier->SendCmd(StreamCommand(1), {}, {});
  test.carrier->SendCmd(StreamCommand(2), {}, {});
  // An urgent command bypasses the hold-back; its acknowledged handler still runs, once.
  Completion urgentSent, urgentAcknowledged;
  test.carrier->SendCmd(UrgentCommand(), urgentSent.Handler(), urgentAcknowledged.Handler());
  // Both completions are posted; either may run first.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return urgentAcknowledged.Count() == 1 && urgentSent.Count() == 1; }));
  test.Settle();
  EXPECT_EQ(urgentSent.Count(), 1);
  EXPECT_EQ(urgentAcknowledged.Count(), 1);
  EXPECT_FALSE(urgentAcknowledged.Error());
  EXPECT_EQ(test.connection->Singles().size(), 1u);
  test.Settle();
  EXPECT_TRUE(test.connection->Writes().empty());

  // The router carrier's cache empties: the next send start takes everything queued, in order.
  test.router->unacknowledged = false;
  test.carrier->SendCmd(StreamCommand(3), {}, {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));
  EXPECT_EQ(Tags(test.connection->Writes()[0].buffers), (std::vector<unsigned char>{1, 2, 3}));
  // It never waits again.
  test.router->unacknowledged = true;
  test.connection->CompleteWrite();
  test.carrier->SendCmd(StreamCommand(4), {}, {});
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 2; }));
}

TEST(UdpCarrier, WaitsForTheTcpRouterCarriersAcknowledgement)
{
  // The real router carrier: its numbered command stays in its send cache until the peer's
  // acknowledgement arrives.
  DadiVorTests::TcpCarrierUnderTest tcp;
  Completion acknowledged;
  tcp.Send({1, 2, 3}, nullptr, &acknowledged);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return tcp.carrier->HasUnacknowledgedCommands(); }));

  const auto connection = boost::make_shared<kxdadivortest::FakeUdpCarrierConnection>();
  const auto udp = boost::make_shared<kxdadivor::UdpCarrier>(tcp.session, &tcp.session->GetStrand(),
                                                             CarrierType::UdpToPartner, true);
  udp->SetConnectionContainer(
      boost::make_shared<kxdadivor::ConnectionContainer>(tcp.session->GetRemoteSessionNumber()));
  udp->SetCmdBufferFactory(boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>());
  udp->AddConnection(connection, 65536);
  tcp.carrier->RunOnStrand([&] { EXPECT_TRUE(udp->Activate()); });
  udp->SendCmd(StreamCommand(1), {}, {});
  udp->SendCmd(StreamCommand(2), {}, {});
  tcp.Settle();
  EXPECT_TRUE(connection->Writes().empty());

  tcp.Receive(DadiVorTests::FrameV2(kxhelper::CMD_ACK, {}, 0, 1, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acknowledged.Count() == 1; }));
  udp->SendCmd(StreamCommand(3), {}, {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return connection->Writes().size() == 1; }));
  EXPECT_EQ(Tags(connection->Writes()[0].buffers), (std::vector<unsigned char>{1, 2, 3}));
  connection->Release();
  udp->DetachAllConnections();
}

TEST(UdpCarrier, RouterCarrierTypeNeverWaitsAndIsNotUsable)
{
  UdpCarrierUnderTest test(CarrierType::UdpToRouter);
  test.AddRouterCarrier(true);
  test.Activate();
  EXPECT_FALSE(test.carrier->IsUsable());
  EXPECT_FALSE(test.OnStrand<bool>([&] { return test.carrier->IsWaitingForRouterCarrier(); }));
  test.carrier->SendCmd(StreamCommand(1), {}, {});
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));

  UdpCarrierUnderTest partner(CarrierType::UdpToPartner);
  EXPECT_TRUE(partner.carrier->IsUsable());
  EXPECT_EQ(partner.carrier->GetCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(partner.carrier->GetType(), kxdadivor::ICarrier::Type_Udp);
  EXPECT_EQ(partner.carrier->GetCarrierProtocol(), kxdadivor::CarrierTransport::UDP);
}

TEST(UdpCarrier, SendingWithoutConnectionLeavesTheCarrierFreeToSendLater)
{
  UdpCarrierUnderTest test(CarrierType::UdpToPartner, false);
  test.Activate();
  test.carrier->SendCmd(StreamCommand(1), {}, {});
  test.Settle();
  // The urgent path has nowhere to go: both handlers learn "Connection missing".
  Completion sent, acknowledged;
  test.carrier->SendCmd(UrgentCommand(), sent.Handler(), acknowledged.Handler());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return sent.Count() == 1 && acknowledged.Count() == 1; }));
  EXPECT_EQ(sent.Error(), dv::make_error_code(dv::connection_missing));
  EXPECT_EQ(acknowledged.Error(), dv::make_error_code(dv::connection_missing));

  test.carrier->AddConnection(test.connection, 65536);
  test.carrier->SendCmd(StreamCommand(2), {}, {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));
  EXPECT_EQ(Tags(test.connection->Writes()[0].buffers), (std::vector<unsigned char>{1, 2}));
}

TEST(UdpCarrier, StateHoldsUnacknowledgedThenFailedWriteThenQueuedBuffers)
{
  zeliotest::LogCapture log;
  UdpCarrierUnderTest test(CarrierType::UdpToPartner, true, false);
  test.Activate();
  // What the connection sent without acknowledgement.
  const boost::shared_ptr<kxdadivor::IUdpCmdBuffer> unacknowledged = test.factory->MakeBuffer(StreamCommand(0));
  std::vector<int> order;
  std::mutex orderMutex;
  const auto record = [&](int id) {
    return [&, id](const boost::system::error_code&) {
      std::lock_guard<std::mutex> lock(orderMutex);
      order.push_back(id);
    };
  };
  unacknowledged->SetSendHandlers(record(0), {});
  test.connection->unacknowledged = {unacknowledged};

  test.carrier->SendCmd(StreamCommand(1), record(1), {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));
  test.carrier->SendCmd(StreamCommand(2), record(2), {});
  // A command the state does not carry over completes as discarded when the carrier ends.
  Completion dropped;
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, "x", 1), dropped.Handler(), {});
  test.Settle();
  test.connection->CompleteWrite(boost::asio::error::connection_reset);
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return log.Contains(L"UdpCarrier[" + std::to_wstring(test.session->GetRemoteSessionNumber()) +
                        L"]::HandleWrite: did not start sending again (IsEnding=0, IsStopping=0)");
  }));
  EXPECT_EQ(test.OnStrand<size_t>([&] { return test.carrier->GetSendingBufferCount(); }), 1u);

  const auto state = test.End();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->GetReestablishAllowed());
  EXPECT_EQ(state->GetEndCause(), 0);
  EXPECT_EQ(state->GetCarrierType(), CarrierType::UdpToPartner);
  ASSERT_EQ(state->GetSendHandlers().size(), 3u);
  for (const auto& handler : state->GetSendHandlers())
    handler(boost::system::error_code());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return dropped.Count() == 1; }));
  EXPECT_EQ(dropped.Error(), dv::make_error_code(dv::remote_session_already_ending));
  EXPECT_EQ(test.OnStrand<size_t>([&] { return test.carrier->GetSendingBufferCount(); }), 0u);
}

TEST(UdpCarrier, RedirectEndsOnlyTheRouterCarrierWithTextCause)
{
  UdpCarrierUnderTest partner(CarrierType::UdpToPartner);
  partner.carrier->CloseWithReasonText("198.51.100.4");
  partner.Settle();
  EXPECT_FALSE(partner.carrier->IsEnding());

  UdpCarrierUnderTest router(CarrierType::UdpToRouter);
  router.carrier->CloseWithReasonText("198.51.100.4");
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return router.session->GetEndedCount() == 1; }));
  const auto state = router.session->GetEnded().at(0).state;
  EXPECT_EQ(state->GetEndCause(), 2);
  EXPECT_TRUE(state->GetShutdownGracefully());
  EXPECT_TRUE(state->GetReestablishAllowed());
}

TEST(UdpCarrier, StateWithoutConnectionIsStillDelivered)
{
  zeliotest::LogCapture log;
  UdpCarrierUnderTest test(CarrierType::UdpToRouter, false);
  const auto state = test.End();
  ASSERT_TRUE(state);
  EXPECT_TRUE(log.Contains(L"UdpCarrier[" + std::to_wstring(test.session->GetRemoteSessionNumber()) +
                           L"]::FillOwnCarrierDeactivationState(): No UdpConnection."));
  EXPECT_EQ(state->GetCarrierType(), CarrierType::UdpToRouter);
  EXPECT_TRUE(state->GetFlushCommands().empty());
}

TEST(UdpCarrier, WrongMagicIsCountedOtherParseErrorsEndTheCarrier)
{
  UdpCarrierUnderTest test(CarrierType::UdpToPartner);
  const auto receive = [&](const std::vector<unsigned char>& bytes) {
    test.carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(bytes.data(), bytes.size()));
    test.Settle();
  };
  receive({0x24, 0x17, 0x05, 0x00, 0x00});
  EXPECT_EQ(test.connection->statistics[kxdadivor::UdpStatistics::InvalidPacket], 1u);
  EXPECT_FALSE(test.carrier->IsEnding());

  UdpCarrierUnderTest other(CarrierType::UdpToPartner);
  const std::vector<unsigned char> tooLong = {0x17, 0x24, 46, 0xFF, 0xFF};
  other.carrier->ReceiveData(boost::make_shared<kxdadivor::CmdBufferImpl>(tooLong.data(), tooLong.size()));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return other.session->GetEndedCount() == 1; }));
  EXPECT_TRUE(other.connection->statistics.empty());
}

TEST(UdpCarrier, ConnectionReportsShapeTheCarriersAnswers)
{
  UdpCarrierUnderTest none(CarrierType::UdpToPartner, false);
  EXPECT_EQ(none.carrier->GetPacketSizeLimit(), 0u);
  EXPECT_FALSE(none.carrier->CanTakeOverState());

  UdpCarrierUnderTest test(CarrierType::UdpToPartner);
  test.connection->maxDatagramSize = 1008;
  test.connection->heartbeatDisabled = true;
  EXPECT_EQ(test.carrier->GetPacketSizeLimit(), 1008u);
  EXPECT_TRUE(test.carrier->CanTakeOverState());
  test.Activate();
  ASSERT_TRUE(test.connection->stabilityCallback);
  EXPECT_TRUE(test.carrier->IsEstablished());
  test.connection->stabilityCallback(false);
  test.Settle();
  EXPECT_FALSE(test.carrier->IsEstablished());
}

} // namespace UdpCarrierTests
