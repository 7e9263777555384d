// The carrier base: what travels between two carriers, the V2 numbering of received commands,
// the refusals of the send path and its completion rules, and the small services of the base.
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/algorithm/string/replace.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxdadivor::error::make_error_code;
namespace dv = kxdadivor::error;

kxhelper::CCommand DataCommand(unsigned char tag, size_t size = 3)
{
  const std::vector<unsigned char> payload(size, tag);
  return kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size());
}

TEST(Carrier, CommandsTravelInOrderAndAreAcknowledged)
{
  CarrierPair pair;
  std::vector<Completion> written(3), acknowledged(3);
  for (unsigned char i = 0; i < 3; ++i)
    pair.a.carrier->SendCmd(DataCommand(i), written[i].Handler(), acknowledged[i].Handler());

  // Completions run on any I/O worker, in no fixed order: wait for each one.
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return acknowledged[0].Count() == 1 && acknowledged[1].Count() == 1 && acknowledged[2].Count() == 1;
  }));
  // b acknowledges a command before it hands it to its session: the last one may still be on
  // b's strand when the acknowledgement arrives.
  pair.b.Settle();
  const std::vector<FakeRemoteSession::Received> received = pair.b.session->GetReceived();
  std::vector<FakeRemoteSession::Received> data;
  for (const auto& command : received)
    if (command.type == kxhelper::CMD_DATA)
      data.push_back(command);
  ASSERT_EQ(data.size(), 3u);
  for (unsigned char i = 0; i < 3; ++i)
  {
    EXPECT_EQ(data[i].payload, std::vector<unsigned char>(3, i));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return written[i].Count() == 1; }));
    EXPECT_FALSE(written[i].Error());
    EXPECT_EQ(acknowledged[i].Count(), 1);
    EXPECT_FALSE(acknowledged[i].Error());
  }
  pair.b.Settle();
  EXPECT_EQ(pair.b.carrier->GetLastCmdReceived(), 3u);
  EXPECT_EQ(pair.a.carrier->GetLastCmdSent(), 3u);
  EXPECT_EQ(pair.a.carrier->GetLastAckReceived(), 3u);
  EXPECT_EQ(pair.b.carrier->GetBytesReceived(), 3u * (24 + 3));
}

TEST(Carrier, ReceivedNumberingAcceptsTheNextDropsOthersAndStillAppliesAcknowledgements)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test(kxdadivor::Dir_Incoming, TestStreamCarrier::Options(), 0);
  const auto numbered = [](uint32_t number, uint32_t ack) {
    return FrameV2(kxhelper::CMD_DATA, {1, 2}, number, ack,
                   kxhelper::StreamHeaderV2CommandNumberValid | kxhelper::StreamHeaderV2AckNumberValid);
  };

  // V1: forwarded without numbering, the peer does not become V2.
  test.Receive(FrameV1(kxhelper::CMD_DATA, {9}));
  EXPECT_FALSE(test.session->HasFeatureFlags(4));

  struct Step
  {
    std::vector<unsigned char> bytes;
    uint32_t lastCmdReceived;
    size_t forwarded;
    uint64_t acksHandled;
    const wchar_t* log;
  };
  const Step steps[] = {
      {numbered(1, 0), 1, 2, 1, nullptr},
      {numbered(1, 0), 1, 2, 2,
       L"Carrier[%1%]::ProcessCommand(): duplicate command, discard CommandNumber 1, LastCmdReceived 1, Command "
       L"CMD_DATA"},
      {numbered(5, 0), 1, 2, 3,
       L"Carrier[%1%]::ProcessCommand(): missing command, discard CommandNumber 5, LastCmdReceived 1, Command "
       L"CMD_DATA"},
      {numbered(2, 0), 2, 3, 4, nullptr},
      // Acknowledgement only, no number.
      {FrameV2(kxhelper::CMD_ACK, {}, 0, 0, kxhelper::StreamHeaderV2AckNumberValid), 2, 4, 5, nullptr},
  };
  for (const Step& step : steps)
  {
    capture.Clear();
    test.Receive(step.bytes);
    EXPECT_TRUE(test.session->HasFeatureFlags(4));
    EXPECT_EQ(test.carrier->GetLastCmdReceived(), step.lastCmdReceived);
    EXPECT_EQ(test.session->GetReceived().size(), step.forwarded);
    EXPECT_EQ(test.carrier->GetAckNumbersHandled(), step.acksHandled);
    if (step.log)
    {
      const std::wstring expected = boost::replace_all_copy(std::wstring(step.log), L"%1%",
                                                            std::to_wstring(test.session->GetRemoteSessionNumber()));
      EXPECT_TRUE(capture.Contains(expected)) << std::string(expected.begin(), expected.end());
    }
  }

  // A reconnect request's acknowledgement number is where the resend starts, not an acknowledgement.
  test.Receive(FrameV2(kxhelper::CMD_RECONNECT_TO_SESSION, {0, 0, 0, 0}, 0, 9, kxhelper::StreamHeaderV2AckNumberValid));
  EXPECT_EQ(test.carrier->GetLastAckReceived(), 9u);
  EXPECT_EQ(test.carrier->GetAckNumbersHandled(), 5u);

  // The number after 0xFFFFFFFF is 0.
  test.carrier->RunOnStrand([&] { test.carrier->SetLastCmdReceived(0xFFFFFFFF); });
  test.Receive(numbered(0, 0));
  EXPECT_EQ(test.carrier->GetLastCmdReceived(), 0u);
  EXPECT_EQ(test.session->GetEndedCount(), 0u);
}

TEST(Carrier, AGapEndsTheCarrierWhenThePeerAsksForStrictNumbering)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test(kxdadivor::Dir_Incoming, TestStreamCarrier::Options(), 4 | 8);
  test.Receive(FrameV2(kxhelper::CMD_DATA, {1}, 2, 0, kxhelper::StreamHeaderV2CommandNumberValid));
  EXPECT_TRUE(
      capture.ContainsSubstring(L"::ProcessCommand(): unexpected CommandNummber, LastCmdReceived: 0, received 2"));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
  EXPECT_TRUE(test.session->GetReceived().empty());
  EXPECT_TRUE(test.session->GetEnded()[0].endSession);
}

TEST(Carrier, PartialChunksYieldTheCompleteCommandsAndKeepTheRest)
{
  CarrierUnderTest test(kxdadivor::Dir_Incoming, TestStreamCarrier::Options(), 0);
  std::vector<unsigned char> bytes = FrameV1(kxhelper::CMD_DATA, {1, 2, 3});
  const std::vector<unsigned char> second = FrameV2(kxhelper::CMD_DATA, {4, 5}, 1, 0, 1);
  bytes.insert(bytes.end(), second.begin(), second.end());
  // Cut inside the second command's header, then byte by byte.
  test.Receive(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12));
  EXPECT_EQ(test.session->GetReceived().size(), 1u);
  for (size_t i = 12; i < bytes.size(); ++i)
    test.Receive({bytes[i]});
  ASSERT_EQ(test.session->GetReceived().size(), 2u);
  EXPECT_EQ(test.session->GetReceived()[1].payload, (std::vector<unsigned char>{4, 5}));
  EXPECT_EQ(test.carrier->GetBytesReceived(), bytes.size());
}

TEST(Carrier, ABrokenStreamEndsTheCarrierWithItsDump)
{
  zeliotest::LogCapture capture(0);
  CarrierUnderTest test;
  test.Receive({0xAB, 0xCD, 0x01, 0x02, 0x03});
  EXPECT_TRUE(capture.ContainsSubstring(L"::HandleParseCCommandError: Error while parsing: DadiVor:7, ClientID 7"));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
}

TEST(Carrier, AfterTheEndOnlyTheHandshakeCommandsAreProcessed)
{
  CarrierUnderTest test;
  test.carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  test.Settle();
  EXPECT_TRUE(test.carrier->IsEnding());
  test.Receive(FrameV1(kxhelper::CMD_DATA, {1}));
  test.Receive(FrameV1(kxhelper::CMD_ENDSESSION, {4, 0, 1, 0}));
  EXPECT_EQ(test.session->GetReceivedTypes(), std::vector<uint16_t>{kxhelper::CMD_ENDSESSION});
  EXPECT_EQ(test.carrier->GetReceivedWhileEnding(), 1u);
}

TEST(Carrier, SendsAfterTheFinalCommandAndAfterTheEndAreRefused)
{
  CarrierUnderTest test;
  Completion finalWritten, data, dataAck, ack, secondFinal;
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_ENDSESSION), finalWritten.Handler(), {});
  test.carrier->SendCmd(DataCommand(1), data.Handler(), dataAck.Handler());
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_ACK), ack.Handler(), {});
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_RECONNECT_TO_SESSION), {}, {});
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DISCONNECT), secondFinal.Handler(), {});
  // Completions run on any I/O worker, in no fixed order: wait for each one.
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return secondFinal.Count() == 1 && ack.Count() == 1 && data.Count() == 1 && dataAck.Count() == 1;
  }));
  EXPECT_EQ(data.Error(), make_error_code(dv::final_command_already_queued));
  EXPECT_EQ(dataAck.Error(), make_error_code(dv::final_command_already_queued));
  EXPECT_EQ(secondFinal.Error(), make_error_code(dv::final_command_already_queued));
  EXPECT_FALSE(ack.Error());
  test.Settle();
  EXPECT_EQ(test.carrier->GetRefusedAfterFinal(), 2u);

  test.carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  Completion late;
  test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_ACK), late.Handler(), {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return late.Count() == 1; }));
  EXPECT_EQ(late.Error(), make_error_code(dv::remote_session_already_ending));
  test.Settle();
  EXPECT_EQ(test.carrier->GetRefusedWhileEnding(), 1u);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return finalWritten.Count() > 0; }));
  EXPECT_EQ(finalWritten.Count(), 1);
  EXPECT_EQ(data.Count(), 1);
  EXPECT_EQ(dataAck.Count(), 1);
}

TEST(Carrier, EveryBatchCompletesItsHandlersExactlyOnceAndReportsARefusal)
{
  // Part of the batch refused: the refusal reaches both handlers, the commands before it go out.
  {
    CarrierUnderTest test;
    test.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_ENDSESSION), {}, {});
    Completion handler, ackHandler;
    std::vector<kxhelper::CCommand> batch{kxhelper::CCommand(kxhelper::CMD_ACK), DataCommand(1), DataCommand(2)};
    test.carrier->SendCmds(std::move(batch), handler.Handler(), ackHandler.Handler());
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return handler.Count() == 1 && ackHandler.Count() == 1; }));
    EXPECT_EQ(handler.Error(), make_error_code(dv::final_command_already_queued));
    EXPECT_EQ(ackHandler.Error(), make_error_code(dv::final_command_already_queued));
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Written().size() == 2; }));
    EXPECT_EQ(test.Written()[1].type, kxhelper::CMD_ACK);
  }
  // The queue is empty after queueing: both handlers still complete.
  {
    TestStreamCarrier::Options options;
    options.dropQueued = true;
    CarrierUnderTest test(kxdadivor::Dir_Incoming, options);
    Completion handler, ackHandler;
    test.carrier->SendCmds({DataCommand(1), DataCommand(2)}, handler.Handler(), ackHandler.Handler());
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return handler.Count() == 1 && ackHandler.Count() == 1; }));
    EXPECT_FALSE(handler.Error());
  }
  // Queue-bit commands on a carrier that is not the router carrier complete at once.
  {
    TestStreamCarrier::Options options;
    options.carrierType = kxhelper::CarrierType::UdpToPartner;
    CarrierUnderTest test(kxdadivor::Dir_Incoming, options);
    kxhelper::CCommand command = DataCommand(1);
    command.SetSegmentFlags(kxhelper::CCommand::SegmentDefault | kxhelper::CCommand::SegmentQueueBit);
    Completion handler, ackHandler, empty;
    test.carrier->SendCmds({command}, handler.Handler(), ackHandler.Handler());
    test.carrier->SendCmds(std::vector<kxhelper::CCommand>(), empty.Handler(), empty.Handler());
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return handler.Count() == 1 && ackHandler.Count() == 1; }));
    test.Settle();
    EXPECT_EQ(empty.Count(), 0);
  }
}

TEST(Carrier, AFailedWriteReachesTheHandlersOfItsCommands)
{
  CarrierUnderTest test;
  test.connection->FailWrites(make_error_code(dv::connection_already_closing));
  Completion handler, ackHandler;
  test.carrier->SendCmd(DataCommand(1), handler.Handler(), ackHandler.Handler());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return handler.Count() == 1; }));
  EXPECT_EQ(handler.Error(), make_error_code(dv::connection_already_closing));
  // The ack handler waits in the send cache until the carrier ends.
  test.carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return ackHandler.Count() == 1; }));
  EXPECT_EQ(ackHandler.Error(), make_error_code(dv::remote_session_already_ending));
}

TEST(Carrier, SmallServicesOfTheBase)
{
  CarrierUnderTest test;
  EXPECT_EQ(test.carrier->GetIPVersion(), 1u);
  EXPECT_EQ(test.carrier->GetIPVersionText(), L"v4");
  EXPECT_EQ(test.carrier->GetRemoteAddress(), test.connection->remoteAddress);
  EXPECT_EQ(test.connection->readSize, 1024u);
  const int questions = test.session->GetHandler().addressQuestions;

  // The same address asks nobody; a refused one is not taken.
  test.carrier->UpdateRemoteAddress(test.connection->remoteAddress);
  test.session->GetHandler().acceptAddresses = false;
  test.carrier->UpdateRemoteAddress(boost::asio::ip::make_address("::1"));
  test.Settle();
  EXPECT_EQ(test.session->GetHandler().addressQuestions, questions + 1);
  EXPECT_EQ(test.carrier->GetRemoteAddress(), test.connection->remoteAddress);

  test.carrier->DetachAllConnections();
  EXPECT_EQ(test.connection->detaches, 1);
  EXPECT_EQ(test.carrier->GetIPVersion(), 0u);
  EXPECT_EQ(test.carrier->GetIPVersionText(), L"");
  EXPECT_FALSE(test.carrier->GetFirstConnection());
  EXPECT_EQ(test.carrier->GetConnectionStatistics().receiveRate, 0u);

  // After the end the address stays and nobody is asked.
  test.session->GetHandler().acceptAddresses = true;
  test.carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  test.carrier->UpdateRemoteAddress(boost::asio::ip::make_address("::1"));
  test.Settle();
  EXPECT_EQ(test.session->GetHandler().addressQuestions, questions + 1);
  EXPECT_EQ(test.carrier->GetRemoteAddress(), test.connection->remoteAddress);
}

TEST(Carrier, BandwidthEstimationStartsOnceAndArmsNoTimerForAnEmptySchedule)
{
  CarrierUnderTest test;
  int made = 0;
  const kxdadivor::ICarrier::BandwidthEstimatorFactory factory = [&made](kxdadivor::ICarrier&, uint32_t size,
                                                                         uint32_t overhead) {
    ++made;
    EXPECT_EQ(size, 1400u);
    EXPECT_EQ(overhead, 5u);
    return std::unique_ptr<kxdadivor::CBandwidthEstimator>(new FakeBandwidthEstimator());
  };
  test.carrier->StartBandwidthEstimation(factory);
  test.Settle();
  ASSERT_TRUE(test.carrier->GetBandwidthEstimator());
  kxdadivor::CBandwidthEstimator* first = test.carrier->GetBandwidthEstimator().get();
  EXPECT_TRUE(first->IsStarted());
  EXPECT_EQ(test.clock->PendingWaitCount(), 0u);

  test.carrier->StartBandwidthEstimation(factory);
  test.Settle();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(test.carrier->GetBandwidthEstimator().get(), first);

  test.carrier->StopBandwidthEstimation();
  test.Settle();
  EXPECT_FALSE(first->IsStarted());
}

TEST(Carrier, TheLastReferenceLogsTheDiscardedCommands)
{
  zeliotest::LogCapture capture;
  const boost::shared_ptr<FakeRemoteSession> session = boost::make_shared<FakeRemoteSession>();
  boost::shared_ptr<TestStreamCarrier> carrier = TestStreamCarrier::Create(
      session, TestStreamCarrier::Options(), boost::make_shared<zeliotest::ManualDeadlineTimerFactory>());
  carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  Completion refused;
  carrier->SendCmd(DataCommand(1), refused.Handler(), {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return refused.Count() == 1; }));
  carrier->RunOnStrand([] {});
  EXPECT_FALSE(capture.ContainsSubstring(L"::~Carrier()"));
  const boost::weak_ptr<TestStreamCarrier> weak = carrier;
  carrier.reset();
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return weak.expired(); }));
  EXPECT_TRUE(capture.Contains(L"Carrier[" + std::to_wstring(session->GetRemoteSessionNumber()) +
                               L"]::~Carrier(): Discarded 1/0 commands, ClientID 7, ShutdownGracefully 0, "
                               L"SessionType_RoutingSession"));
}

} // namespace DadiVorTests
