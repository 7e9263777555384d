// The stream carrier's queues, send cache, numbering and acknowledgements, over a fake connection.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrierDeactivationState.h"
#include "Core/Network/DadiVor/Tests/FakeConnection.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TcpCarrierTestSupport.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/error.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

namespace TcpCarrierBaseTestsDetail
{

using kxdadivor::TcpCarrierBase;

std::vector<unsigned char> Bytes(size_t size, unsigned char value)
{
  return std::vector<unsigned char>(size, value);
}

bool AllCompleted(const std::vector<Completion>& completions, int count = 1)
{
  for (const Completion& completion : completions)
    if (completion.Count() != count)
      return false;
  return true;
}

size_t CacheSize(TcpCarrierUnderTest& test)
{
  size_t size = 0;
  test.carrier->RunOnStrand([&]() { size = test.carrier->GetSendCache().size(); });
  return size;
}

std::vector<uint32_t> CacheNumbers(TcpCarrierUnderTest& test)
{
  std::vector<uint32_t> numbers;
  test.carrier->RunOnStrand([&]() {
    for (const TcpCarrierBase::SendOperationPtr& operation : test.carrier->GetSendCache())
      numbers.push_back(operation->CmdNumber);
  });
  return numbers;
}

// Plain default flag bits of a command (first and last segment) as they travel in the header.
constexpr uint32_t SegmentBits = kxhelper::StreamHeaderV2FirstSegment | kxhelper::StreamHeaderV2LastSegment;

} // namespace TcpCarrierBaseTestsDetail

using namespace TcpCarrierBaseTestsDetail;

TEST(TcpCarrierBase, NumbersCachesAndReleasesOnlyWhatThePeerAcknowledges)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  std::vector<Completion> sent(3), acknowledged(3);
  for (size_t i = 0; i < 3; ++i)
    test.Send(Bytes(10 + i, static_cast<unsigned char>(i)), &sent[i], &acknowledged[i]);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return AllCompleted(sent); }));

  const std::vector<ParsedCommand> written = test.Written();
  ASSERT_EQ(written.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(written[i].header.IsV2());
    EXPECT_EQ(written[i].header.commandNumber, i + 1);
    EXPECT_EQ(written[i].header.ackNumber, 0u);
    EXPECT_EQ(written[i].header.flags, SegmentBits | 3u);
    EXPECT_EQ(written[i].payload, Bytes(10 + i, static_cast<unsigned char>(i)));
  }
  EXPECT_EQ(CacheNumbers(test), (std::vector<uint32_t>{1, 2, 3}));

  test.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 2, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acknowledged[0].Count() == 1 && acknowledged[1].Count() == 1; }));
  EXPECT_EQ(acknowledged[2].Count(), 0);
  EXPECT_FALSE(acknowledged[0].Error());
  EXPECT_EQ(CacheNumbers(test), std::vector<uint32_t>{3});
}

TEST(TcpCarrierBase, WithoutTheLongHeaderNothingIsNumberedAndAckHandlersFailAtOnce)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing, 0);
  Completion sent, acknowledged;
  test.Send(Bytes(5, 1), &sent, &acknowledged);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return sent.Count() == 1 && acknowledged.Count() == 1; }));
  EXPECT_EQ(acknowledged.Error(), kxdadivor::error::make_error_code(kxdadivor::error::ack_handler_needs_v2));
  const std::vector<ParsedCommand> written = test.Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written[0].header.IsV1());
  EXPECT_EQ(CacheSize(test), 0u);
}

TEST(TcpCarrierBase, ReconnectAndAcknowledgementCommandsAreNeverNumbered)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  std::vector<Completion> sent(3);
  const uint16_t types[] = {kxhelper::CMD_RECONNECT_TO_SESSION, kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER,
                            kxhelper::CMD_ACK};
  for (size_t i = 0; i < 3; ++i)
    test.Send(Bytes(8, 0), &sent[i], nullptr, types[i]);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return AllCompleted(sent); }));
  for (const ParsedCommand& command : test.Written())
  {
    EXPECT_EQ(command.header.commandNumber, 0u) << command.type;
    EXPECT_EQ(command.header.flags, SegmentBits | kxhelper::StreamHeaderV2AckNumberValid) << command.type;
  }
  EXPECT_EQ(CacheSize(test), 0u);
}

TEST(TcpCarrierBase, FrontCommandsGoFirstThenQueueBitCommandsThenTheRest)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  test.connection->HoldWrites(true);
  test.Send(Bytes(1, 'X'));
  test.Settle();
  test.Send(Bytes(1, 'R'));
  kxhelper::CCommand queueBit(kxhelper::CMD_DATA, "Q", 1);
  queueBit.SetSegmentFlags(queueBit.GetSegmentFlags() | kxhelper::CCommand::SegmentQueueBit);
  test.carrier->SendCmd(queueBit, {}, {});
  test.Settle();
  test.carrier->RunOnStrand([&]() {
    test.carrier->SendCmdInternal(boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_DATA, "F", 1), {}, {}, true);
  });
  test.connection->HoldWrites(false);
  test.connection->ReleaseHeldWrites(boost::system::error_code());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Written().size() == 4; }));
  std::string order;
  for (const ParsedCommand& command : test.Written())
    order += static_cast<char>(command.payload.at(0));
  EXPECT_EQ(order, "XFQR");
}

TEST(TcpCarrierBase, AcknowledgementNumbersAreCheckedInWrapAroundOrder)
{
  struct Case
  {
    const char* name;
    uint32_t lastCmdSent;
    uint32_t sends;
    uint32_t ack;
    std::vector<uint32_t> kept;
  };
  const Case cases[] = {
      {"beyond the last sent", 4, 3, 8, {5, 6, 7}}, {"equal to the last received", 4, 3, 4, {5, 6, 7}},
      {"releases up to the number", 4, 3, 6, {7}},  {"older than the last received", 4, 3, 2, {5, 6, 7}},
      {"across the wrap", 4294967289u, 8, 0, {1}},
  };
  for (const Case& c : cases)
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
    test.carrier->RunOnStrand([&]() { test.carrier->SetCounters(c.lastCmdSent, c.lastCmdSent); });
    std::vector<Completion> sent(c.sends);
    for (uint32_t i = 0; i < c.sends; ++i)
      test.Send(Bytes(4, 0), &sent[i]);
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return AllCompleted(sent); })) << c.name;
    test.carrier->RunOnStrand([&]() { test.carrier->HandleAckNumber(c.ack, 0, kxhelper::CMD_DATA); });
    EXPECT_EQ(CacheNumbers(test), c.kept) << c.name;
  }
}

TEST(TcpCarrierBase, ACommandNumberedZeroAfterTheWrapKeepsItsNumberWhenResent)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  test.carrier->RunOnStrand([&]() { test.carrier->SetCounters(4294967295u, 4294967295u); });
  test.connection->FailWrites(boost::asio::error::broken_pipe);
  Completion dataSent, dataAcknowledged, answerSent;
  test.Send(Bytes(6, 'A'), &dataSent, &dataAcknowledged);
  test.Send(Bytes(4, 0), &answerSent, nullptr, kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER);
  // The failed write completes the unnumbered command with the error; the numbered one waits.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return answerSent.Count() == 1; }));
  EXPECT_EQ(answerSent.Error(), boost::asio::error::broken_pipe);
  EXPECT_EQ(dataSent.Count(), 0);
  EXPECT_EQ(CacheNumbers(test), std::vector<uint32_t>{0});

  test.connection->FailWrites(boost::system::error_code());
  test.carrier->RunOnStrand([&]() { test.carrier->ResendSendCache(); });
  test.Send(Bytes(6, 'B'));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Written().size() == 2; }));
  const std::vector<ParsedCommand> written = test.Written();
  EXPECT_EQ(written[0].payload, Bytes(6, 'A'));
  EXPECT_EQ(written[0].header.commandNumber, 0u);
  EXPECT_EQ(written[0].header.flags & kxhelper::StreamHeaderV2CommandNumberValid, 1u);
  EXPECT_EQ(written[1].header.commandNumber, 1u);
  EXPECT_EQ(CacheNumbers(test), (std::vector<uint32_t>{0, 1}));

  test.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 0, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return dataAcknowledged.Count() == 1; }));
  EXPECT_EQ(dataSent.Count(), 1);
  EXPECT_EQ(CacheNumbers(test), std::vector<uint32_t>{1});
}

TEST(TcpCarrierBase, CacheInsertionsOutsideTheNextNumberAreRefused)
{
  zeliotest::LogCapture log(0);
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  test.carrier->RunOnStrand([&]() { test.carrier->SetCounters(4294967293u, 4294967293u); });
  std::vector<Completion> sent(2);
  for (Completion& completion : sent)
    test.Send(Bytes(4, 0), &completion);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return AllCompleted(sent); }));
  ASSERT_EQ(CacheNumbers(test), (std::vector<uint32_t>{4294967294u, 4294967295u}));
  for (const uint32_t number : {4294967295u, 5u})
  {
    const auto operation = boost::make_shared<TcpCarrierBase::SendOperation>();
    operation->AckNeeded = true;
    operation->Numbered = true;
    operation->CmdNumber = number;
    test.carrier->RunOnStrand([&]() { test.carrier->CopyIntoSendCacheHelper(operation); });
  }
  EXPECT_EQ(CacheNumbers(test), (std::vector<uint32_t>{4294967294u, 4294967295u}));
  EXPECT_TRUE(log.ContainsSubstring(L"Tried to insert duplicate CmdNumber 4294967295"));
  EXPECT_TRUE(log.ContainsSubstring(L"Tried to insert invalid CmdNumber 5"));
}

TEST(TcpCarrierBase, TheSendQueueIsBoundedAndOnlyARoutingSessionsCarrierEndsBeyondIt)
{
  constexpr size_t MiB = 1024 * 1024;
  for (const kxdadivor::SessionType type :
       {kxdadivor::SessionType_RoutingSession, kxdadivor::SessionType_KeepAliveConnection})
  {
    zeliotest::LogCapture log(0);
    // No connection: every command stays queued.
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing, 4, type, false);
    const std::vector<unsigned char> payload(MiB, 7);
    for (int i = 0; i < 24; ++i)
      test.Send(payload);
    test.Settle();
    EXPECT_FALSE(log.ContainsSubstring(L"SendQueue reached size limit"));
    EXPECT_EQ(test.session->GetEndedCount(), 0u);
    test.Send(Bytes(1, 1));
    test.Settle();
    EXPECT_TRUE(log.ContainsSubstring(L"SendQueue reached size limit, SendQueue: 25 (25165825 Bytes)"));
    EXPECT_EQ(test.session->GetEndedCount(), type == kxdadivor::SessionType_RoutingSession ? 1u : 0u);
  }
}

TEST(TcpCarrierBase, ASendCacheBeyondTheBoundEndsARoutingSessionsCarrier)
{
  zeliotest::LogCapture log(0);
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  test.connection->HoldWrites(true);
  const std::vector<unsigned char> payload(1024 * 1024, 7);
  for (int i = 0; i < 25; ++i)
    test.Send(payload);
  test.Settle();
  EXPECT_EQ(test.session->GetEndedCount(), 0u);
  test.connection->ReleaseHeldWrites(boost::system::error_code());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
  EXPECT_TRUE(log.ContainsSubstring(L"SendCache reached size limit, SendCache: 25 (26214400 Bytes)"));
  // The second write still reaches the (stopped) connection; complete it so nothing stays held.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.connection->GetWritten().size() == 25 * (payload.size() + 24); }));
  // A failed write may start another one: later writes complete at once, none stays held (the
  // held completions hold the carrier).
  test.connection->HoldWrites(false);
  test.connection->ReleaseHeldWrites(boost::asio::error::operation_aborted);
  test.Settle();
  test.connection->ReleaseHeldWrites(boost::asio::error::operation_aborted);
}

TEST(TcpCarrierBase, AStandAloneAckGoesOutAfterElevenCommandsOrWhenTheTimerRunsOut)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Incoming);
  const auto acks = [&test]() {
    std::vector<uint32_t> numbers;
    for (const ParsedCommand& command : test.Written())
      if (command.type == kxhelper::CMD_ACK)
        numbers.push_back(command.header.ackNumber);
    return numbers;
  };
  for (uint32_t number = 1; number <= 10; ++number)
    test.Receive(FrameV2(kxhelper::CMD_DATA, Bytes(3, 1), number, 0, 3));
  test.Settle();
  EXPECT_TRUE(acks().empty());
  test.Receive(FrameV2(kxhelper::CMD_DATA, Bytes(3, 1), 11, 0, 3));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acks() == std::vector<uint32_t>{11}; }));
  EXPECT_EQ(test.Written()[0].header.commandNumber, 0u);
  EXPECT_EQ(test.Written()[0].header.flags, SegmentBits | kxhelper::StreamHeaderV2AckNumberValid);

  test.Receive(FrameV2(kxhelper::CMD_DATA, Bytes(3, 1), 12, 0, 3));
  test.clock->Advance(boost::posix_time::milliseconds(4999));
  test.Settle();
  EXPECT_EQ(acks(), std::vector<uint32_t>{11});
  test.clock->Advance(boost::posix_time::milliseconds(1));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acks() == (std::vector<uint32_t>{11, 12}); }));
}

TEST(TcpCarrierBase, EndingFailsWhatIsOutOnceAndHandsTheQueueToTheNextCarrier)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
  // Cached (written, not acknowledged), in flight, and still queued.
  Completion cachedSent, cachedAcknowledged, flightSent, flightAcknowledged, queuedSent, queuedAcknowledged;
  test.Send(Bytes(4, 'C'), &cachedSent, &cachedAcknowledged);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return cachedSent.Count() == 1; }));
  test.connection->HoldWrites(true);
  test.Send(Bytes(4, 'F'), &flightSent, &flightAcknowledged);
  test.Settle();
  test.Send(Bytes(4, 'Q'), &queuedSent, &queuedAcknowledged);
  test.Settle();

  test.carrier->EndCarrier(false, boost::shared_ptr<kxdadivor::IConnection>());
  const kxdadivor::error::dadivor_errors ending = kxdadivor::error::remote_session_already_ending;
  ASSERT_TRUE(zeliotest::WaitUntil(
      [&] { return flightSent.Count() == 1 && flightAcknowledged.Count() == 1 && cachedAcknowledged.Count() == 1; }));
  EXPECT_EQ(flightSent.Error(), ending);
  EXPECT_EQ(flightAcknowledged.Error(), ending);
  EXPECT_EQ(cachedAcknowledged.Error(), ending);
  EXPECT_FALSE(cachedSent.Error());
  // The queued command belongs to the deactivation state now: the next carrier completes it.
  test.Settle();
  EXPECT_EQ(queuedSent.Count(), 0);
  EXPECT_EQ(queuedAcknowledged.Count(), 0);

  ASSERT_EQ(test.session->GetEndedCount(), 1u);
  const auto state =
      boost::dynamic_pointer_cast<kxdadivor::TcpCarrierDeactivationState>(test.session->GetEnded()[0].state);
  ASSERT_TRUE(state);
  ASSERT_EQ(state->GetCommands().size(), 1u);
  EXPECT_EQ(state->GetCommands()[0].GetData()[0], 'Q');

  TcpCarrierUnderTest next(kxdadivor::Dir_Outgoing);
  state->DiscloseStateToCarrier(next.carrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return queuedSent.Count() == 1; }));
  next.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 1, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return queuedAcknowledged.Count() == 1; }));
  test.connection->ReleaseHeldWrites(boost::asio::error::operation_aborted);
  test.Settle();
  next.Settle();
  for (const Completion* completion :
       {&cachedSent, &cachedAcknowledged, &flightSent, &flightAcknowledged, &queuedSent, &queuedAcknowledged})
    EXPECT_EQ(completion->Count(), 1);
  EXPECT_FALSE(queuedAcknowledged.Error());
}

TEST(TcpCarrierDeactivationState, HandsOverTheOriginalPayloadOfScrambledTypes)
{
  const uint16_t scrambled = kxhelper::CMD_DATA;
  ASSERT_TRUE(kxhelper::IsScrambledCommandType(scrambled));
  const std::vector<unsigned char> payload = {0x01, 0x80, 0x55, 0xAA, 0x03};

  // Written directly, for comparison.
  TcpCarrierUnderTest direct(kxdadivor::Dir_Outgoing);
  direct.Send(payload, nullptr, nullptr, scrambled);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return direct.Written().size() == 1; }));

  TcpCarrierUnderTest ended(kxdadivor::Dir_Outgoing, 4, kxdadivor::SessionType_RoutingSession, false);
  ended.Send(payload, nullptr, nullptr, scrambled);
  ended.Settle();
  ended.carrier->EndCarrier(false, boost::shared_ptr<kxdadivor::IConnection>());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return ended.session->GetEndedCount() == 1; }));
  const auto state = ended.session->GetEnded()[0].state;
  TcpCarrierUnderTest next(kxdadivor::Dir_Outgoing);
  state->DiscloseStateToCarrier(next.carrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return next.Written().size() == 1; }));
  EXPECT_EQ(next.connection->GetWritten(), direct.connection->GetWritten());
  EXPECT_EQ(next.Written()[0].payload, payload);
}

TEST(TcpCarrierDeactivationState, SparseHandlersRunOnceEachAndAnEmptyStateDisclosesNothing)
{
  zeliotest::LogCapture log(0);
  Completion acknowledged, sent;
  std::vector<kxhelper::CCommand> commands = {kxhelper::CCommand(kxhelper::CMD_DATA, "1", 1),
                                              kxhelper::CCommand(kxhelper::CMD_DATA, "2", 1)};
  kxdadivor::TcpCarrierDeactivationState state(commands, {acknowledged.Handler()}, {sent.Handler()});
  EXPECT_EQ(state.GetCarrierType(), kxhelper::CarrierType::Router);
  TcpCarrierUnderTest next(kxdadivor::Dir_Outgoing);
  state.DiscloseStateToCarrier(next.carrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return sent.Count() == 1; }));
  EXPECT_EQ(acknowledged.Count(), 0);
  next.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 2, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return acknowledged.Count() == 1; }));
  EXPECT_TRUE(log.ContainsSubstring(
      L"TcpCarrierDeactivationState::DiscloseStateToCarrier: flush send buffer to partner (2 commands)"));

  log.Clear();
  Completion unused;
  kxdadivor::TcpCarrierDeactivationState empty({}, {unused.Handler()}, {unused.Handler()});
  empty.DiscloseStateToCarrier(next.carrier);
  empty.ClearState();
  next.Settle();
  EXPECT_EQ(unused.Count(), 0);
  EXPECT_FALSE(log.ContainsSubstring(L"DiscloseStateToCarrier"));
  EXPECT_EQ(next.Written().size(), 2u);
}

TEST(TcpCarrierBase, AWriteTakesCommandsUpToTheChunkSizeButAlwaysItsFirst)
{
  const boost::shared_ptr<kxdadivor::AsioSettings> previous = kxdadivor::GetAsioSettings();
  const auto settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
  kxdadivor::SetAsioSettings(settings);
  settings->SetInt(L"RemoteSessionChunkSize", 100);
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
    test.connection->HoldWrites(true);
    // Framed sizes with the 24-byte header: 25, then 60, 60, 30, then 500.
    test.Send(Bytes(1, 'X'));
    test.Settle();
    test.Send(Bytes(36, 'A'));
    test.Send(Bytes(36, 'B'));
    test.Send(Bytes(6, 'C'));
    test.Settle();
    const auto writtenAfterRelease = [&test](size_t expected) {
      test.connection->ReleaseHeldWrites(boost::system::error_code());
      return zeliotest::WaitUntil([&] { return test.Written().size() == expected; });
    };
    ASSERT_EQ(test.Written().size(), 1u);
    EXPECT_TRUE(writtenAfterRelease(2)); // A alone: 60 + 60 > 100
    EXPECT_TRUE(writtenAfterRelease(4)); // B and C: 60 + 30 <= 100
    test.Send(Bytes(476, 'D'));
    test.Send(Bytes(1, 'E'));
    test.Settle();
    EXPECT_TRUE(writtenAfterRelease(5)); // D alone, whatever its size
    EXPECT_TRUE(writtenAfterRelease(6));
    test.connection->HoldWrites(false);
    test.connection->ReleaseHeldWrites(boost::system::error_code());
    std::string order;
    for (const ParsedCommand& command : test.Written())
      order += static_cast<char>(command.payload.at(0));
    EXPECT_EQ(order, "XABCDE");
  }
  kxdadivor::SetAsioSettings(previous);
}

} // namespace DadiVorTests
