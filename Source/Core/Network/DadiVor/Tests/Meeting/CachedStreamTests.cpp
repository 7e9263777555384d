#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Meeting/CachedStream.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriber.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Tests/Meeting/FakeStreamStorage.h"
#include "Core/Network/DadiVor/Tests/Meeting/StreamTestFixture.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"

using namespace DadiVorTests;
using namespace kxcommanddefs::meeting;

namespace
{

class CachedStreamTest : public StreamTest
{
protected:
  CachedStreamTest()
  {
    description.deferrable = true;
    readers->writer = writer;
    stream = boost::make_shared<kxdadivor::CachedStream>(
        source, description,
        std::make_unique<kxdadivor::CachedStreamSubscriberFactory>(description, 8, readers, writer, commandFactory),
        commandFactory, writer);
  }

  boost::system::error_code Send(const kxhelper::CCommand& command)
  {
    CompletionProbe probe;
    stream->HandleIncomingCommand(command, probe.Handler(), nullptr);
    const auto codes = probe.Settle();
    EXPECT_EQ(codes.size(), 1u);
    return codes.empty() ? boost::system::error_code() : codes[0];
  }

  static std::vector<uint32_t> PacketIds(const FakeRemoteSender& remote)
  {
    std::vector<uint32_t> ids;
    for (const auto& command : remote.DataCommands())
      ids.push_back(kxhelper::CCmdDataStream(command).GetPacketId());
    return ids;
  }

  boost::shared_ptr<FakeStreamWriter> writer = boost::make_shared<FakeStreamWriter>();
  boost::shared_ptr<FakeStreamReaderFactory> readers = boost::make_shared<FakeStreamReaderFactory>();
  boost::shared_ptr<kxdadivor::CachedStream> stream;
};

} // namespace

TEST_F(CachedStreamTest, WithAnEmptyCacheASubscriberGoesLiveAtOnce)
{
  auto a = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_Success);
  EXPECT_FALSE(readers->lastReader) << "nothing to replay";
  EXPECT_EQ(Send(MakeDataCommand(107, 1)), Success);
  EXPECT_EQ(PacketIds(*a.remote), std::vector<uint32_t>{1});
  EXPECT_EQ(writer->appended, 1);
  EXPECT_EQ(stream->GetStreamKind(), 3u);
}

TEST_F(CachedStreamTest, WithoutSubscribersCommandsAreCachedAndAnswered16)
{
  EXPECT_EQ(Send(MakeDataCommand(107, 1)), Undelivered);
  EXPECT_EQ(writer->appended, 1);
  EXPECT_EQ(writer->GetBytesWritten(), MakeDataCommand(107, 1).length + 5);
}

// Dropped commands must not look delivered to whoever sent them.
TEST_F(CachedStreamTest, ABadHeaderOrAWaitForRestartDropsWithAnError)
{
  auto a = MakeParticipant(2);
  auto b = MakeParticipant(3);
  stream->AddSubscriber(a.sender, a.id, none, false);
  stream->AddSubscriber(b.sender, b.id, none, false);

  kxhelper::CCommand shortHeader(107, "\x01\x00", 2);
  EXPECT_EQ(Send(shortHeader), Undelivered);
  EXPECT_EQ(Send(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL, "abcdefghijklmnop", 16)), Undelivered);
  EXPECT_EQ(writer->appended, 0);

  source->Clear();
  ASSERT_EQ(stream->RemoveSubscriber(b.sender, b.id, none, true), MeetingError_Success);
  // The source is asked to start over, then told of the unsubscription.
  EXPECT_EQ(Types(*source), (std::vector<int>{14, 3}));
  EXPECT_TRUE(stream->IsWaitingForRestart());

  EXPECT_EQ(Send(MakeDataCommand(107, 10, 0)), Undelivered);
  EXPECT_EQ(Send(MakeDataCommand(107, 11, 2)), Undelivered);
  EXPECT_EQ(writer->appended, 0);
  EXPECT_EQ(Send(MakeDataCommand(107, 12, 4)), Success);
  EXPECT_FALSE(stream->IsWaitingForRestart());
  EXPECT_EQ(Send(MakeDataCommand(107, 13, 0)), Success);
  EXPECT_EQ(PacketIds(*a.remote), (std::vector<uint32_t>{12, 13}));
  EXPECT_EQ(writer->appended, 2);
  EXPECT_EQ(stream->GetReceivedCommandCount(), 6u);
}

TEST_F(CachedStreamTest, TheEndOfTheCachedStreamIsLoggedAndStillDelivered)
{
  auto a = MakeParticipant(2);
  stream->AddSubscriber(a.sender, a.id, none, false);
  zeliotest::LogCapture log;
  EXPECT_EQ(Send(MakeDataCommand(107, 77, 2)), Success);
  EXPECT_TRUE(log.Contains(L"CachedStream[5]::HandleIncomingCommand(): end of cached stream, packet=77"));
  EXPECT_EQ(PacketIds(*a.remote), std::vector<uint32_t>{77});
  EXPECT_EQ(writer->appended, 1);
}

TEST_F(CachedStreamTest, RestartNoticesGoToSubscribersAndSourceAndAreResentOnlyWhileWaiting)
{
  auto a = MakeParticipant(2);
  stream->AddSubscriber(a.sender, a.id, none, false);
  stream->ResendRestart();
  EXPECT_TRUE(source->Sent().empty());

  stream->Restart();
  stream->ResendRestart();
  EXPECT_EQ(Types(*a.remote), (std::vector<int>{10, 10}));
  EXPECT_EQ(Types(*source), (std::vector<int>{10, 10}));
  const auto notice = source->MeetingCommands()[0];
  EXPECT_TRUE(notice.GetParamBool(100).second);
  EXPECT_EQ(notice.GetParamUInt(3).second, 5u);

  EXPECT_EQ(Send(MakeDataCommand(107, 1, 1)), Success);
  stream->ResendRestart();
  EXPECT_EQ(Types(*source).size(), 2u);
}

// A late subscriber reads the cache in pieces, gets the cached commands in order, and only
// then live ones; while it is the only subscriber and still catching up, nobody sends.
TEST_F(CachedStreamTest, ALateSubscriberCatchesUpFromTheCacheThenGoesLive)
{
  for (uint32_t id = 1; id <= 3; ++id)
    EXPECT_EQ(Send(MakeDataCommand(107, id)), Undelivered);
  readers->manual = true;
  readers->chunk = 7; // less than one command: every command takes several reads
  auto a = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, false), MeetingError_Success);
  auto reader = readers->lastReader;
  ASSERT_TRUE(reader);

  EXPECT_EQ(Send(MakeDataCommand(107, 4)), Undelivered) << "the only subscriber is catching up";
  EXPECT_TRUE(a.remote->DataCommands().empty());

  zeliotest::LogCapture log;
  for (int i = 0; i < 200 && reader->pending > 0; ++i)
    reader->Deliver();
  EXPECT_EQ(reader->pending, 0);
  EXPECT_TRUE(log.Contains(L"CSubscriber::FileWasRead(): no complete command!"));
  EXPECT_EQ(PacketIds(*a.remote), (std::vector<uint32_t>{1, 2, 3, 4}));

  EXPECT_EQ(Send(MakeDataCommand(107, 5)), Success);
  EXPECT_EQ(PacketIds(*a.remote), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(CachedStreamTest, AWrongMagicCodeStopsTheSubscribersReading)
{
  EXPECT_EQ(Send(MakeDataCommand(107, 1)), Undelivered);
  writer->AppendRaw({0x17, 0x25, 107, 0, 0});
  readers->manual = true;
  auto a = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, false), MeetingError_Success);
  auto reader = readers->lastReader;
  zeliotest::LogCapture log;
  reader->Deliver();
  EXPECT_EQ(reader->pending, 0) << "no further read";
  EXPECT_TRUE(log.Contains(L"CSubscriber::FileWasRead() invalid MagicCode"));
  EXPECT_TRUE(a.remote->DataCommands().empty()) << "the batch is discarded";
  EXPECT_EQ(Send(MakeDataCommand(107, 2)), Undelivered) << "it never goes live";
}

TEST_F(CachedStreamTest, AnUnreadableCacheRefusesTheSubscriberWithError1)
{
  EXPECT_EQ(Send(MakeDataCommand(107, 1)), Undelivered);
  readers->throws = true;
  auto a = MakeParticipant(2);
  zeliotest::LogCapture log;
  EXPECT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_CacheCreationFailed);
  EXPECT_TRUE(log.Contains(L"CachedStreamSubscriberFactory::CreateSubscriber(): CAsyncReadFile::CreateCacheFile() "
                           L"failed: exception: cache unreadable"));
  EXPECT_TRUE(stream->GetSubscribers().empty());
  EXPECT_TRUE(source->Sent().empty());
}

TEST_F(CachedStreamTest, ASubscriberLeavingBeforeItCaughtUpReadsNoMore)
{
  EXPECT_EQ(Send(MakeDataCommand(107, 1)), Undelivered);
  readers->manual = true;
  auto a = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, false), MeetingError_Success);
  auto reader = readers->lastReader;
  ASSERT_EQ(stream->RemoveSubscriber(a.sender, a.id, none, false), MeetingError_Success);
  // The subscriber is gone with the stream's hold on it; a late read reaches nobody.
  reader->Deliver();
  EXPECT_TRUE(a.remote->DataCommands().empty());
  EXPECT_EQ(reader->pending, 0);
}
