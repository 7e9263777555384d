#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Network/DadiVor/Meeting/DoubleLayeredStream.h"
#include "Core/Network/DadiVor/Meeting/PrivateStream.h"
#include "Core/Network/DadiVor/Meeting/RegularStream.h"
#include "Core/Network/DadiVor/Meeting/StreamFactory.h"
#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Tests/Meeting/FakeStreamStorage.h"
#include "Core/Network/DadiVor/Tests/Meeting/StreamTestFixture.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"

using namespace DadiVorTests;
using namespace kxcommanddefs::meeting;

namespace
{

class RegularStreamTest : public StreamTest
{
protected:
  boost::shared_ptr<kxdadivor::RegularStream> MakeStream()
  {
    return boost::make_shared<kxdadivor::RegularStream>(
        source, description, std::make_unique<kxdadivor::StreamSubscriberFactory>(), commandFactory);
  }
};

class PrivateStreamTest : public StreamTest
{
protected:
  boost::shared_ptr<kxdadivor::PrivateStream> MakeStream(const StreamParticipant& target)
  {
    return boost::make_shared<kxdadivor::PrivateStream>(source, description, target.sender, target.id, commandFactory);
  }
};

} // namespace

TEST_F(RegularStreamTest, FansOneSharedCommandOutAndCompletesItsHandlersOnce)
{
  auto stream = MakeStream();
  std::vector<StreamParticipant> subscribers = {MakeParticipant(2), MakeParticipant(3), MakeParticipant(4)};
  for (const auto& s : subscribers)
    ASSERT_EQ(stream->AddSubscriber(s.sender, s.id, none, false), MeetingError_Success);

  CompletionProbe handler;
  CompletionProbe ack;
  const kxhelper::CCommand data = MakeDataCommand(107, 1, 0, 100);
  stream->HandleIncomingCommand(data, handler.Handler(), ack.Handler());

  for (const auto& s : subscribers)
  {
    ASSERT_EQ(s.sender->Handed().size(), 1u);
    EXPECT_EQ(s.sender->Handed()[0], subscribers[0].sender->Handed()[0]) << "one shared prioritized command";
    ASSERT_EQ(s.remote->DataCommands().size(), 1u);
  }
  EXPECT_EQ(stream->GetReceivedCommandCount(), 1u);
  EXPECT_EQ(stream->GetReceivedBytes(), data.length + 5);
  EXPECT_EQ(stream->GetSentCommandCount(), 3u);
  EXPECT_EQ(stream->GetSentBytes(), 3 * (data.length + 5));
  EXPECT_EQ(handler.Settle(), std::vector<boost::system::error_code>{boost::system::error_code()});
  EXPECT_EQ(ack.Settle(), std::vector<boost::system::error_code>{boost::system::error_code()});
}

TEST_F(RegularStreamTest, WithoutSubscribersOrWithGoneSendersTheHandlersHearError16)
{
  auto stream = MakeStream();
  CompletionProbe empty;
  stream->HandleIncomingCommand(MakeDataCommand(107, 1), empty.Handler(), nullptr);
  EXPECT_EQ(empty.Settle(), std::vector<boost::system::error_code>{Undelivered});
  EXPECT_EQ(stream->GetReceivedCommandCount(), 1u);
  EXPECT_EQ(stream->GetSentCommandCount(), 0u);

  // A subscriber whose participant has gone takes nothing, silently.
  auto gone = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(gone.sender, gone.id, none, false), MeetingError_Success);
  gone.sender.reset();
  CompletionProbe dropped;
  stream->HandleIncomingCommand(MakeDataCommand(107, 2), dropped.Handler(), nullptr);
  EXPECT_EQ(dropped.Settle(), std::vector<boost::system::error_code>{Undelivered});
}

TEST_F(RegularStreamTest, SubscriptionsAreIdentifiedBySenderAndParticipant)
{
  auto stream = MakeStream();
  auto a = MakeParticipant(2);
  auto otherDevice = MakeParticipant(2);
  EXPECT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_Success);
  EXPECT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_AlreadySubscribed);
  EXPECT_EQ(stream->AddSubscriber(otherDevice.sender, a.id, none, true), MeetingError_Success);
  EXPECT_EQ(stream->GetSubscribers(), (std::vector<kxhelper::ParticipantIdentifier>{a.id, a.id}));

  // Subscribed: the subscriber, then the source hear of it.
  EXPECT_EQ(Types(*a.remote), std::vector<int>{3});
  EXPECT_EQ(Types(*source), (std::vector<int>{3, 3}));
  EXPECT_TRUE(source->MeetingCommands()[0].GetParamBool(100).second);

  source->Clear();
  auto stranger = MakeParticipant(9);
  EXPECT_EQ(stream->RemoveSubscriber(stranger.sender, stranger.id, none, true), MeetingError_NoSuchSubscriber);
  EXPECT_TRUE(source->Sent().empty());

  const auto requester = Participant(7);
  EXPECT_EQ(stream->RemoveSubscriber(a.sender, a.id, requester, true), MeetingError_Success);
  const auto notice = source->MeetingCommands().at(0);
  EXPECT_FALSE(notice.GetParamBool(100).second);
  EXPECT_EQ(notice.GetParamUINT64(1).second, requester.GetValue());
  EXPECT_EQ(notice.GetParamUINT64(2).second, a.id.GetValue());
  EXPECT_EQ(Types(*a.remote), (std::vector<int>{3, 3}));
}

TEST_F(RegularStreamTest, AGoneSourceRefusesSubscribers)
{
  auto stream = MakeStream();
  source.reset();
  auto a = MakeParticipant(2);
  EXPECT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_NoSender);
  EXPECT_TRUE(stream->GetSubscribers().empty());
}

TEST_F(RegularStreamTest, CloseWithNotifyBroadcastsTheEndEvenWithoutSubscribers)
{
  auto listener = boost::make_shared<FakeRemoteSender>(50);
  broadcaster.AddSender(listener);

  auto quiet = MakeStream();
  auto a = MakeParticipant(2);
  quiet->AddSubscriber(a.sender, a.id, none, false);
  quiet->Close(broadcaster, false);
  EXPECT_TRUE(quiet->GetSubscribers().empty());
  EXPECT_TRUE(listener->Sent().empty());
  EXPECT_TRUE(a.remote->Sent().empty());

  auto stream = MakeStream();
  stream->Close(broadcaster, true);
  const auto closed = listener->MeetingCommands();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].GetCommandType(), 2);
  EXPECT_EQ(closed[0].GetParamUINT64(1).second, description.source.GetValue());
  EXPECT_EQ(closed[0].GetParamUInt(3).second, description.streamId);

  auto withSubscriber = MakeStream();
  withSubscriber->AddSubscriber(a.sender, a.id, none, false);
  source->Clear();
  withSubscriber->Close(broadcaster, true);
  EXPECT_EQ(Types(*a.remote), std::vector<int>{3});
  EXPECT_EQ(Types(*source), std::vector<int>{3});
}

TEST_F(RegularStreamTest, StreamStateReplaysTheRegistrationAndEverySubscription)
{
  auto stream = MakeStream();
  auto a = MakeParticipant(2);
  auto b = MakeParticipant(3);
  stream->AddSubscriber(a.sender, a.id, none, false);
  stream->AddSubscriber(b.sender, b.id, none, false);
  auto target = boost::make_shared<FakeRemoteSender>(60);
  stream->SendStreamState(target);
  const auto commands = target->MeetingCommands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].GetCommandType(), 1);
  EXPECT_TRUE(commands[0].GetParamBool(5).second);
  EXPECT_FALSE(commands[0].HasParam(6)) << "a replay is not marked as sent by a meeting control";
  EXPECT_EQ(commands[2].GetCommandType(), 3);
  EXPECT_EQ(commands[2].GetParamUINT64(1).second, b.id.GetValue());
  EXPECT_TRUE(commands[2].GetParamBool(5).second);
  EXPECT_TRUE(commands[2].GetParamBool(100).second);
}

TEST_F(PrivateStreamTest, OnlyTheTargetSubscribesAndDataFlowsOnlyWhileItIs)
{
  auto target = MakeParticipant(2);
  auto other = MakeParticipant(3);
  auto stream = MakeStream(target);

  CompletionProbe early;
  stream->HandleIncomingCommand(MakeDataCommand(107, 1), early.Handler(), nullptr);
  EXPECT_EQ(early.Settle(), std::vector<boost::system::error_code>{Undelivered});

  EXPECT_EQ(stream->AddSubscriber(other.sender, other.id, none, true), MeetingError_NotTheTarget);
  EXPECT_EQ(stream->AddSubscriber(target.sender, target.id, none, true), MeetingError_Success);
  EXPECT_EQ(stream->AddSubscriber(target.sender, target.id, none, true), MeetingError_AlreadySubscribed);
  EXPECT_EQ(stream->AddSubscriber(other.sender, other.id, none, true), MeetingError_NotTheTarget);
  EXPECT_EQ(stream->GetSubscribers(), std::vector<kxhelper::ParticipantIdentifier>{target.id});

  CompletionProbe delivered;
  stream->HandleIncomingCommand(MakeDataCommand(107, 2), delivered.Handler(), nullptr);
  EXPECT_EQ(delivered.Settle(), std::vector<boost::system::error_code>{boost::system::error_code()});
  EXPECT_EQ(target.remote->DataCommands().size(), 1u);
  EXPECT_EQ(stream->GetSentCommandCount(), 1u);

  EXPECT_EQ(stream->RemoveSubscriber(other.sender, target.id, none, true), MeetingError_NoSuchSubscriber);
  EXPECT_EQ(stream->RemoveSubscriber(target.sender, none, none, true), MeetingError_Success);
  CompletionProbe late;
  stream->HandleIncomingCommand(MakeDataCommand(107, 3), late.Handler(), nullptr);
  EXPECT_EQ(late.Settle(), std::vector<boost::system::error_code>{Undelivered});

  // The target stays fixed: it may come back, nobody else may.
  EXPECT_EQ(stream->AddSubscriber(other.sender, other.id, none, true), MeetingError_NotTheTarget);
  EXPECT_EQ(stream->AddSubscriber(target.sender, target.id, none, true), MeetingError_Success);
}

TEST_F(PrivateStreamTest, AnOpenTargetIsTakenByTheFirstSubscriber)
{
  StreamParticipant open;
  open.id = none;
  auto stream = MakeStream(open);
  auto first = MakeParticipant(4);
  auto second = MakeParticipant(5);
  EXPECT_EQ(stream->AddSubscriber(first.sender, first.id, none, false), MeetingError_Success);
  EXPECT_EQ(stream->RemoveSubscriber(first.sender, first.id, none, false), MeetingError_Success);
  EXPECT_EQ(stream->AddSubscriber(second.sender, second.id, none, false), MeetingError_NotTheTarget);
  const auto registration = stream->CreateRegistrationCommand(false);
  kxhelper::BCommand decoded;
  decoded.Deserialize(registration.GetData(), registration.length);
  EXPECT_EQ(decoded.GetParamUINT64(2).second, first.id.GetValue());
}

TEST_F(PrivateStreamTest, AGoneTargetSenderMakesDataUndeliveredAndCloseSilent)
{
  auto target = MakeParticipant(2);
  auto stream = MakeStream(target);
  ASSERT_EQ(stream->AddSubscriber(target.sender, target.id, none, true), MeetingError_Success);
  source->Clear();
  target.sender.reset();

  CompletionProbe handler;
  stream->HandleIncomingCommand(MakeDataCommand(107, 1), handler.Handler(), nullptr);
  EXPECT_EQ(handler.Settle(), std::vector<boost::system::error_code>{Undelivered});

  auto listener = boost::make_shared<FakeRemoteSender>(50);
  broadcaster.AddSender(listener);
  stream->Close(broadcaster, true);
  EXPECT_TRUE(source->Sent().empty());
  EXPECT_TRUE(listener->Sent().empty());
}

TEST_F(PrivateStreamTest, CloseTellsOnlyTheTarget)
{
  auto target = MakeParticipant(2);
  auto stream = MakeStream(target);
  ASSERT_EQ(stream->AddSubscriber(target.sender, target.id, none, false), MeetingError_Success);
  auto listener = boost::make_shared<FakeRemoteSender>(50);
  broadcaster.AddSender(listener);
  stream->Close(broadcaster, true);
  EXPECT_EQ(Types(*target.remote), (std::vector<int>{3, 2}));
  EXPECT_EQ(Types(*source), std::vector<int>{3});
  EXPECT_TRUE(listener->Sent().empty());
  EXPECT_TRUE(stream->GetSubscribers().empty());
}

namespace
{

class StreamFactoryTest : public StreamTest
{
protected:
  boost::shared_ptr<kxdadivor::IStream> Create(const StreamParticipant* target, bool validate,
                                               const kxhelper::BCommand& registration = kxhelper::BCommand(1))
  {
    return factory.CreateStream(source, target ? target->id : none,
                                target ? target->sender : boost::shared_ptr<kxdadivor::IPrioritizedSender>(),
                                description, registration, validate);
  }

  boost::shared_ptr<FakeStreamWriterFactory> writers = boost::make_shared<FakeStreamWriterFactory>();
  boost::shared_ptr<FakeStreamReaderFactory> readers = boost::make_shared<FakeStreamReaderFactory>();
  kxdadivor::StreamFactory factory{8, commandFactory, writers, readers};
};

} // namespace

TEST_F(StreamFactoryTest, ChoosesTheKindByFlagsInOrderPrivateCachedBucket)
{
  auto target = MakeParticipant(2);
  struct Case
  {
    const char* name;
    bool isPrivate, cached, bucket, doubleLayered;
    uint32_t kind;
  };
  const Case cases[] = {
      {"regular", false, false, false, false, 1},
      {"private and cached", true, true, false, false, 2},
      {"cached and bucket", false, true, true, false, 3},
      {"bucket", false, false, true, false, 4},
      {"double-layered regular", false, false, false, true, 1},
      {"double-layered bucket", false, false, true, true, 4},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    description.isPrivate = c.isPrivate;
    description.deferrable = c.cached;
    description.bucket = c.bucket;
    description.flag112 = c.doubleLayered;
    const auto stream = Create(&target, true);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetStreamKind(), c.kind);
    const auto wrapper = boost::dynamic_pointer_cast<kxdadivor::DoubleLayeredStream>(stream);
    EXPECT_EQ(bool(wrapper), c.doubleLayered);
    if (wrapper)
    {
      EXPECT_FALSE(wrapper->IsDecoding());
    }
  }
  EXPECT_TRUE(source->Sent().empty());
}

TEST_F(StreamFactoryTest, AnInvalidPrivateTargetIsRefusedOnceWhenValidating)
{
  description.isPrivate = true;
  description.flag112 = true;
  auto self = MakeParticipant(1);
  StreamParticipant halfZero = MakeParticipant(2);
  halfZero.id = kxhelper::ParticipantIdentifier(0, 5);
  StreamParticipant noSender = MakeParticipant(3);
  noSender.sender.reset();
  for (const StreamParticipant* target : {&self, &halfZero, &noSender})
  {
    source->Clear();
    zeliotest::LogCapture log;
    EXPECT_FALSE(Create(target, true));
    const auto answers = source->MeetingCommands();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].GetParamUInt(4).second, MeetingError_InvalidTarget);
    EXPECT_TRUE(log.ContainsSubstring(L"StreamFactory[8]::CreatePrivateStream(): private stream target invalid"));
    // A mirroring meeting control takes the target as it comes.
    const auto mirrored = Create(target, false);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->GetStreamKind(), 2u);
  }
}

TEST_F(StreamFactoryTest, CacheWriterFailuresAnswerOneOrTen)
{
  description.deferrable = true;
  struct Case
  {
    FakeStreamWriterFactory::Mode mode;
    MeetingError error;
    const wchar_t* log;
  };
  const Case cases[] = {
      {FakeStreamWriterFactory::Mode::Throws, MeetingError_CacheCreationFailed,
       L"StreamFactory[8]::CreateCachedStream: StreamID 5 CAsyncWriteFile::CreateCacheFile() failed: disk gone"},
      {FakeStreamWriterFactory::Mode::NoWriter, MeetingError_NoCacheWriter,
       L"StreamFactory[8]::CreateCachedStream(): StreamID 5 CAsyncWriteFile::CreateCacheFile() failed: not enoug free "
       L"disk space"},
  };
  for (const auto& c : cases)
  {
    source->Clear();
    writers->mode = c.mode;
    zeliotest::LogCapture log;
    EXPECT_FALSE(Create(nullptr, true));
    EXPECT_TRUE(log.Contains(c.log));
    ASSERT_EQ(source->MeetingCommands().size(), 1u);
    EXPECT_EQ(source->MeetingCommands()[0].GetParamUInt(4).second, c.error);
    source->Clear();
    EXPECT_FALSE(Create(nullptr, false));
    EXPECT_TRUE(source->Sent().empty()) << "a mirroring meeting control answers nothing";
  }
}

TEST_F(StreamFactoryTest, ACachedRegistrationReplayRestartsTheNewStream)
{
  description.deferrable = true;
  kxhelper::BCommand registration(1);
  registration.AddParamBool(5, true);
  const auto stream = Create(nullptr, true, registration);
  ASSERT_TRUE(stream);
  EXPECT_EQ(Types(*source), std::vector<int>{10});
}
