// The UDP carrier's deactivation state: what a snapshot collects, the flush commands that go over
// the next carrier, and how the partner's state checks them and delivers each contained command
// once.
#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Connection/SendQueueItem.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TestPlcCmdBuffer.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/SendQueue/UdpSendQueue.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace UdpCarrierDeactivationStateTests
{

using kxdadivor::PacketNumber;
using kxdadivor::UdpCarrierDeactivationState;
using kxdadivor::UdpControlCommands;
using kxdadivor::UdpSendBufferSnapshot;
using kxdadivortest::TestPlcCmdBuffer;

// Handler calls in order; handlers may run on any worker of the I/O service.
class CallLog
{
public:
  void Add(const std::string& entry)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Text += entry + " ";
  }
  std::string Text() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Text;
  }

private:
  mutable std::mutex m_Mutex;
  std::string m_Text;
};

std::vector<unsigned char> Framed(uint16_t type, unsigned char tag, size_t size = 4)
{
  return DadiVorTests::FrameV1(type, std::vector<unsigned char>(size, tag));
}

// A buffer of one framed command with its number, flags and handlers that append to `log`.
boost::shared_ptr<TestPlcCmdBuffer> Buffer(uint16_t type, unsigned char tag, uint32_t number, uint8_t flags,
                                           CallLog* log = nullptr)
{
  const std::vector<unsigned char> framed = Framed(type, tag);
  auto buffer = boost::make_shared<TestPlcCmdBuffer>(framed.data(), framed.size());
  buffer->SetPacketNumber(PacketNumber(number));
  buffer->AddFlags(flags);
  if (log)
  {
    const std::string name = std::to_string(tag);
    buffer->SetSendHandlers([log, name](const boost::system::error_code&) { log->Add("s" + name); },
                            [log, name](const boost::system::error_code&) { log->Add("a" + name); });
  }
  return buffer;
}

// A flush payload over the ids and the concatenated framed commands.
kxhelper::CCommand Flush(const std::vector<uint32_t>& ids, const std::vector<std::vector<unsigned char>>& commands,
                         bool lastChunk = false)
{
  std::vector<unsigned char> bytes;
  for (const auto& command : commands)
  {
    bytes.insert(bytes.end(), command.begin(), command.end());
  }
  return UdpControlCommands::WriteFlush(ids, bytes, lastChunk);
}

kxhelper::CCommand Raw(const std::vector<unsigned char>& payload)
{
  return kxhelper::CCommand(kxhelper::CMD_UDP_FLUSHSENDBUFFER, payload.data(), payload.size());
}

// The first data byte of every command the session was handed.
std::vector<unsigned char> DeliveredTags(const DadiVorTests::FakeRemoteSession& session)
{
  std::vector<unsigned char> tags;
  for (const auto& received : session.GetReceived())
  {
    tags.push_back(received.payload.empty() ? 0 : received.payload[0]);
  }
  return tags;
}

struct Receiver
{
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>(
      kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 42);
  UdpCarrierDeactivationState state{kxhelper::CarrierType::UdpToPartner};
};

TEST(UdpSendBufferSnapshot, CollectsCachedQueuedAndCarrierBuffersUnderPacketNumbers)
{
  CallLog log;
  auto cache = std::make_unique<kxdadivor::CUDPSendCache>(1u << 20);
  cache->Add(Buffer(kxhelper::CMD_DATA_STREAM, 1, 10, 0x08, &log));
  UdpSendBufferSnapshot snapshot(std::move(cache), PacketNumber(77));

  // Of the queue only numbered entries of the normal lane count: not control, unnumbered or
  // flag-less buffers, and not markers.
  kxdadivor::UdpSendQueue queue;
  queue.Push({Buffer(kxhelper::CMD_DATA_STREAM, 2, 11, 0x08, &log), {}});
  queue.Push({Buffer(kxhelper::CMD_DATA_STREAM, 3, 12, 0x08 | 0x04), {}});
  auto control = Buffer(kxhelper::CMD_DATA_STREAM, 4, 13, 0x08);
  control->SetControl(true);
  queue.Push({control, {}});
  queue.Push({Buffer(kxhelper::CMD_DATA_STREAM, 5, 14, 0), {}});
  queue.Push({{}, {}});
  snapshot.AddQueuedBuffers(queue);

  // The carrier's own commands of the data types get the next numbers; others are skipped.
  const std::vector<boost::shared_ptr<kxdadivor::IUdpCmdBuffer>> held = {
      Buffer(kxhelper::CMD_UDP_PROTECTEDCCOMMAND, 6, 0, 0, &log), Buffer(kxhelper::CMD_DATA, 7, 0, 0),
      Buffer(kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED, 8, 0, 0)};
  snapshot.AddCarrierBuffers(held);

  EXPECT_EQ(snapshot.GetLastReceived(), PacketNumber(77));
  EXPECT_EQ(snapshot.GetSendCache().GetCount(), 4u);
  EXPECT_EQ(held[0]->GetPacketNumber(), PacketNumber(12));
  EXPECT_EQ(held[2]->GetPacketNumber(), PacketNumber(13));
  EXPECT_EQ(held[1]->GetPacketNumber(), PacketNumber(0));

  std::list<kxdadivor::CompletionHandler> sent, acked;
  snapshot.GetHandlerLists(sent, acked);
  for (const auto& handler : sent)
    handler({});
  for (const auto& handler : acked)
    handler({});
  EXPECT_EQ(log.Text(), "s1 s2 s6 a1 a2 a6 ");

  const std::vector<kxhelper::CCommand> flush = snapshot.GetFlushCommands();
  ASSERT_EQ(flush.size(), 1u);
  kxdadivor::UdpFlushCommand read;
  ASSERT_TRUE(UdpControlCommands::ReadFlush(flush[0].GetData(), flush[0].length, read));
  ASSERT_EQ(read.entries.size(), 4u);
  EXPECT_EQ(read.entries[0].globalId, 10u);
  EXPECT_EQ(read.entries[3].globalId, 13u);
  EXPECT_TRUE(read.lastChunk);

  // A copy shares the buffers but not the cache.
  UdpSendBufferSnapshot copy(snapshot);
  snapshot.AddCarrierBuffers({Buffer(kxhelper::CMD_DATA_STREAM, 9, 0, 0)});
  EXPECT_EQ(copy.GetSendCache().GetCount(), 4u);
  EXPECT_EQ(copy.GetSendCache().Get(PacketNumber(11)), snapshot.GetSendCache().Get(PacketNumber(11)));

  // An empty cache numbers the carrier's commands from 1.
  UdpSendBufferSnapshot empty(nullptr, PacketNumber::None());
  const auto first = Buffer(kxhelper::CMD_DATA_STREAM, 1, 0, 0);
  empty.AddCarrierBuffers({first});
  EXPECT_EQ(first->GetPacketNumber(), PacketNumber(1));
  EXPECT_TRUE(UdpSendBufferSnapshot(nullptr, PacketNumber::None()).GetFlushCommands().empty());
}

// The handed-over commands travel over a real carrier pair to the partner's state, which
// delivers each once, also when the same state is disclosed twice.
TEST(UdpCarrierDeactivationState, FlushOverTheNextCarrierDeliversEachCommandOnceAndCompletesTheHandlers)
{
  zeliotest::LogCapture logs(100);
  DadiVorTests::CarrierPair pair;
  CallLog log;
  auto cache = std::make_unique<kxdadivor::CUDPSendCache>(1u << 20);
  for (unsigned char n = 1; n <= 5; ++n)
  {
    cache->Add(Buffer(kxhelper::CMD_DATA_STREAM, n, 100 + n, 0x08, &log));
  }
  UdpCarrierDeactivationState sender(kxhelper::CarrierType::UdpToPartner);
  EXPECT_FALSE(sender.IsLegacyPeer());
  sender.SetSendBufferSnapshot(UdpSendBufferSnapshot(std::move(cache), PacketNumber::None()));
  sender.SetLegacyPeer(true);
  EXPECT_TRUE(sender.IsLegacyPeer());
  ASSERT_EQ(sender.GetFlushCommands().size(), 1u);

  sender.DiscloseStateToCarrier(pair.a.carrier);
  sender.DiscloseStateToCarrier(pair.a.carrier);
  EXPECT_TRUE(
      logs.Contains(L"UdpCarrierDeactivationState::DiscloseStateToCarrier: flush send buffer to partner (1 commands)"));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return pair.b.session->GetReceived().size() == 2; }));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return log.Text().size() == 2 * 2 * 5 * 3; }));
  // Each list runs in order; the sent and the acknowledged completions may interleave.
  const std::string text = log.Text();
  std::string sent, acked;
  for (size_t i = 0; i + 2 < text.size() + 1; i += 3)
    (text[i] == 's' ? sent : acked) += text.substr(i, 3);
  EXPECT_EQ(sent, "s1 s2 s3 s4 s5 s1 s2 s3 s4 s5 ");
  EXPECT_EQ(acked, "a1 a2 a3 a4 a5 a1 a2 a3 a4 a5 ");

  // The partner last received 2 over UDP.
  Receiver receiver;
  receiver.state.SetSendBufferSnapshot(UdpSendBufferSnapshot(nullptr, PacketNumber(102)));
  for (const auto& received : pair.b.session->GetReceived())
  {
    ASSERT_EQ(received.type, kxhelper::CMD_UDP_FLUSHSENDBUFFER);
    receiver.state.ProcessRemoteDeactivationState(
        kxhelper::CCommand(received.type, received.payload.data(), received.payload.size()), *receiver.session);
  }
  EXPECT_EQ(DeliveredTags(*receiver.session), (std::vector<unsigned char>{3, 4, 5}));
  EXPECT_TRUE(logs.Contains(L"UdpCarrierDeactivationState[42]: ignore globalID 102"));
  EXPECT_TRUE(logs.Contains(L"UdpCarrierDeactivationState[42]: ignore globalID 105"));
  EXPECT_TRUE(logs.Contains(
      L"UdpCarrierDeactivationState[42]::ProcessCmdUdpFlushSendBuffer: partner successfully flushed UDP send buffer"));
}

TEST(UdpCarrierDeactivationState, AnEmptyStateSendsNothingAndClearDropsWithoutCalling)
{
  zeliotest::LogCapture logs(100);
  DadiVorTests::CarrierUnderTest test;
  UdpCarrierDeactivationState state(kxhelper::CarrierType::UdpToRouter);
  state.DiscloseStateToCarrier(test.carrier);
  test.Settle();
  EXPECT_TRUE(test.Written().empty());
  EXPECT_TRUE(logs.Contains(L"UdpCarrierDeactivationState::DiscloseStateToCarrier: empty send buffer is not flushed"));

  CallLog log;
  auto cache = std::make_unique<kxdadivor::CUDPSendCache>(1u << 20);
  cache->Add(Buffer(kxhelper::CMD_DATA_STREAM, 1, 1, 0x08, &log));
  state.SetSendBufferSnapshot(UdpSendBufferSnapshot(std::move(cache), PacketNumber(3)));
  EXPECT_EQ(state.GetSendHandlers().size(), 1u);
  state.ClearState();
  EXPECT_TRUE(state.GetFlushCommands().empty());
  EXPECT_TRUE(state.GetSendHandlers().empty());
  EXPECT_TRUE(state.GetAckHandlers().empty());
  EXPECT_EQ(log.Text(), "");
}

TEST(UdpCarrierDeactivationState, MalformedFlushCommandsAreRefusedBeforeAnythingIsDelivered)
{
  const std::vector<unsigned char> command = Framed(kxhelper::CMD_DATA_STREAM, 1);
  // headerSize, SerializedBufferSize, globalIDCount, lastChunk and three spare bytes.
  const auto header = [](uint16_t headerSize, uint16_t serialized, uint32_t count) {
    return std::vector<unsigned char>{static_cast<unsigned char>(headerSize),
                                      static_cast<unsigned char>(headerSize >> 8),
                                      static_cast<unsigned char>(serialized),
                                      static_cast<unsigned char>(serialized >> 8),
                                      static_cast<unsigned char>(count),
                                      static_cast<unsigned char>(count >> 8),
                                      static_cast<unsigned char>(count >> 16),
                                      static_cast<unsigned char>(count >> 24),
                                      0,
                                      0,
                                      0,
                                      0};
  };
  const auto withBody = [&](std::vector<unsigned char> bytes, size_t extra) {
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
  };
  struct Case
  {
    std::vector<unsigned char> payload;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "length < sizeof(uint16_t)"},
      {{12}, "length < sizeof(uint16_t)"},
      {{12, 0, 4, 0, 1, 0}, "length < sizeof(header)"},
      {withBody(header(4, 4, 1), 4), "headerSize < sizeof(header)"},
      {withBody(header(0, 0, 0), 4), "headerSize < sizeof(header)"},
      {std::vector<unsigned char>{40, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2}, "length < headerSize"},
      {withBody(header(12, 4, 2), 8), "SerializedBufferSize < globalIDsSize"},
      {withBody(header(12, 0, 0xFFFFFFFF), 8), "SerializedBufferSize < globalIDsSize"},
      {withBody(header(12, 100, 1), 20), "length < completeSize"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    zeliotest::LogCapture logs(100);
    Receiver receiver;
    receiver.state.ProcessRemoteDeactivationState(Raw(c.payload), *receiver.session);
    EXPECT_TRUE(receiver.session->GetReceived().empty());
    EXPECT_TRUE(logs.Contains(L"UdpCarrierDeactivationState[42]::ProcessRemoteDeactivationState exception: "
                              L"CheckValidFlushSendBufferCmd(): " +
                              std::wstring(c.message.begin(), c.message.end())));
  }

  // A command that claims a length without holding a payload.
  {
    zeliotest::LogCapture logs(100);
    Receiver receiver;
    kxhelper::CCommand hollow(kxhelper::CMD_UDP_FLUSHSENDBUFFER);
    hollow.length = 40;
    receiver.state.ProcessRemoteDeactivationState(hollow, *receiver.session);
    EXPECT_THROW(receiver.state.ProcessCmdUdpFlushSendBuffer(hollow, *receiver.session), kxstd::CException);
    EXPECT_TRUE(receiver.session->GetReceived().empty());
    EXPECT_TRUE(logs.ContainsSubstring(L"CheckValidFlushSendBufferCmd(): length < sizeof(uint16_t)"));
  }

  // A valid header with a larger headerSize skips the extra header bytes.
  Receiver receiver;
  std::vector<unsigned char> payload = header(16, 4 + static_cast<uint16_t>(command.size()), 1);
  payload.insert(payload.end(), {9, 9, 9, 9, 1, 0, 0, 0});
  payload.insert(payload.end(), command.begin(), command.end());
  receiver.state.ProcessRemoteDeactivationState(Raw(payload), *receiver.session);
  EXPECT_EQ(DeliveredTags(*receiver.session), std::vector<unsigned char>{1});
}

TEST(UdpCarrierDeactivationState, MissingCommandsDeliverWhatParsedThenReportTheMismatch)
{
  zeliotest::LogCapture logs(100);
  Receiver receiver;
  // Three ids, two commands, then bytes that are no command.
  receiver.state.ProcessRemoteDeactivationState(
      Flush({1, 2, 3},
            {Framed(kxhelper::CMD_DATA_STREAM, 1), Framed(kxhelper::CMD_DATA_STREAM, 2), {0xAB, 0xCD, 0, 0, 0}}),
      *receiver.session);
  EXPECT_EQ(DeliveredTags(*receiver.session), (std::vector<unsigned char>{1, 2}));
  EXPECT_TRUE(logs.Contains(L"UdpCarrierDeactivationState[42]::ProcessRemoteDeactivationState exception: "
                            L"ProcessCmdUdpFlushSendBuffer: globalIDs.size() != #parsed ccmds"));
  EXPECT_FALSE(logs.ContainsSubstring(L"partner successfully flushed"));

  // Commands beyond the last id are ignored.
  Receiver extra;
  extra.state.ProcessRemoteDeactivationState(
      Flush({1}, {Framed(kxhelper::CMD_DATA_STREAM, 1), Framed(kxhelper::CMD_DATA_STREAM, 2)}), *extra.session);
  EXPECT_EQ(DeliveredTags(*extra.session), std::vector<unsigned char>{1});
}

TEST(UdpCarrierDeactivationState, OnlyIdsAfterTheLastReceivedAreNew)
{
  struct Case
  {
    PacketNumber lastReceived;
    uint32_t id;
    bool delivered;
  };
  const std::vector<Case> cases = {
      {PacketNumber(500), 500, false},          {PacketNumber(500), 501, true},
      {PacketNumber(500), 499, false},          {PacketNumber::None(), 1, true},
      {PacketNumber::None(), 0x7FFFFFFE, true}, {PacketNumber::None(), 0x7FFFFFFF, false},
      {PacketNumber::None(), 0, false},         {PacketNumber(0xFFFFFFFF), 0, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.id);
    Receiver receiver;
    receiver.state.SetSendBufferSnapshot(UdpSendBufferSnapshot(nullptr, c.lastReceived));
    receiver.state.ProcessRemoteDeactivationState(Flush({c.id}, {Framed(kxhelper::CMD_DATA_STREAM, 7)}, true),
                                                  *receiver.session);
    EXPECT_EQ(receiver.session->GetReceived().size(), c.delivered ? 1u : 0u);
  }
}

// Ids that walk round the number range in steps each "after" the previous one must not bring an
// id back that was delivered already.
TEST(UdpCarrierDeactivationState, IdsWalkingRoundTheNumberRangeDeliverNothingTwice)
{
  Receiver receiver;
  const std::vector<uint32_t> ids = {0x70000000, 0xE0000000, 0x50000000, 0x70000000};
  std::vector<std::vector<unsigned char>> commands;
  for (unsigned char n = 1; n <= 4; ++n)
  {
    commands.push_back(Framed(kxhelper::CMD_DATA_STREAM, n));
  }
  receiver.state.ProcessRemoteDeactivationState(Flush(ids, commands), *receiver.session);
  receiver.state.ProcessRemoteDeactivationState(Flush({0x10000000, 0x70000001}, {commands[0], commands[1]}),
                                                *receiver.session);
  EXPECT_EQ(DeliveredTags(*receiver.session), (std::vector<unsigned char>{1, 2}));
}

} // namespace UdpCarrierDeactivationStateTests
