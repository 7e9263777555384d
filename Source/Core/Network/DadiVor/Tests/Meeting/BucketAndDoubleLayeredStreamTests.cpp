#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamClient.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriber.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/DoubleLayeredStream.h"
#include "Core/Network/DadiVor/Meeting/ISubscriber.h"
#include "Core/Network/DadiVor/Meeting/RegularStream.h"
#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Tests/Meeting/StreamTestFixture.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

using namespace DadiVorTests;
using namespace kxcommanddefs::meeting;

namespace
{

class BucketStreamTest : public StreamTest
{
protected:
  BucketStreamTest()
  {
    description.bucket = true;
    stream = boost::make_shared<kxdadivor::BucketStreamClient>(
        source, description, std::make_unique<kxdadivor::BucketStreamSubscriberFactory>(), commandFactory);
  }

  boost::shared_ptr<kxdadivor::BucketStreamClient> stream;
};

} // namespace

TEST_F(BucketStreamTest, TheSourceHearsOfTheFirstSubscriberAndTheLastLeavingOnly)
{
  auto a = MakeParticipant(2);
  auto b = MakeParticipant(3);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, true), MeetingError_Success);
  ASSERT_EQ(stream->AddSubscriber(b.sender, b.id, none, true), MeetingError_Success);
  EXPECT_EQ(stream->AddSubscriber(b.sender, b.id, none, true), MeetingError_AlreadySubscribed);
  EXPECT_EQ(Types(*source), std::vector<int>{3});
  EXPECT_EQ(Types(*b.remote), std::vector<int>{3});

  ASSERT_EQ(stream->RemoveSubscriber(a.sender, a.id, none, true), MeetingError_Success);
  EXPECT_EQ(Types(*source), std::vector<int>{3});
  ASSERT_EQ(stream->RemoveSubscriber(b.sender, b.id, none, true), MeetingError_Success);
  EXPECT_EQ(Types(*source), (std::vector<int>{3, 3}));
  EXPECT_FALSE(source->MeetingCommands()[1].GetParamBool(100).second);
  EXPECT_EQ(stream->GetStreamKind(), 4u);
}

TEST_F(BucketStreamTest, CloseSendsTheSourceOneSummaryNotice)
{
  auto a = MakeParticipant(2);
  auto b = MakeParticipant(3);
  stream->AddSubscriber(a.sender, a.id, none, false);
  stream->AddSubscriber(b.sender, b.id, none, false);
  auto listener = boost::make_shared<FakeRemoteSender>(50);
  broadcaster.AddSender(listener);
  stream->Close(broadcaster, true);
  const auto notices = source->MeetingCommands();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].GetParamUINT64(1).second, 0u);
  EXPECT_FALSE(notices[0].HasParam(2));
  EXPECT_FALSE(notices[0].GetParamBool(100).second);
  EXPECT_EQ(Types(*a.remote), std::vector<int>{3});
  EXPECT_EQ(Types(*listener), std::vector<int>{2});
  EXPECT_TRUE(stream->GetSubscribers().empty());
}

// A payload too short for the header reaches no subscriber; nobody sent it, so the handlers
// hear 16 once, while the counters still count a delivery per subscriber.
TEST_F(BucketStreamTest, ShortPayloadsReachNobodyButAreCountedAndAnswered)
{
  auto a = MakeParticipant(2);
  auto b = MakeParticipant(3);
  stream->AddSubscriber(a.sender, a.id, none, false);
  stream->AddSubscriber(b.sender, b.id, none, false);

  const kxhelper::CCommand shortCommand(116, "12345678901", 11);
  CompletionProbe dropped;
  stream->HandleIncomingCommand(shortCommand, dropped.Handler(), nullptr);
  EXPECT_EQ(dropped.Settle(), Codes{Undelivered});
  EXPECT_TRUE(a.remote->DataCommands().empty());
  EXPECT_EQ(stream->GetSentCommandCount(), 2u);
  EXPECT_EQ(stream->GetSentBytes(), 2u * 16);

  CompletionProbe delivered;
  stream->HandleIncomingCommand(MakeDataCommand(116, 9), delivered.Handler(), nullptr);
  EXPECT_EQ(delivered.Settle(), Codes{Success});
  EXPECT_EQ(a.remote->DataCommands().size(), 1u);
  EXPECT_EQ(b.remote->DataCommands().size(), 1u);

  CompletionProbe empty;
  stream->RemoveSubscriber(a.sender, a.id, none, false);
  stream->RemoveSubscriber(b.sender, b.id, none, false);
  stream->HandleIncomingCommand(MakeDataCommand(116, 10), empty.Handler(), nullptr);
  EXPECT_EQ(empty.Settle(), Codes{Undelivered});
}

TEST(BucketStreamSubscriber, KeepsOnlyTheFirstNonZeroInitialBucket)
{
  kxdadivor::BucketStreamSubscriberFactory factory;
  MeetingError error = MeetingError_Success;
  const auto subscriber =
      factory.CreateSubscriber(boost::weak_ptr<kxdadivor::IPrioritizedSender>(), Participant(2), error);
  subscriber->SetInitialBucket(0);
  EXPECT_EQ(subscriber->GetInitialBucket(), 0u);
  subscriber->SetInitialBucket(6);
  subscriber->SetInitialBucket(9);
  EXPECT_EQ(subscriber->GetInitialBucket(), 6u);
  subscriber->SetBucket(4);
  EXPECT_EQ(subscriber->GetBucket(), 4u);
  EXPECT_TRUE(subscriber->AcceptsLiveCommand(1));
}

namespace
{

class DoubleLayeredStreamTest : public StreamTest
{
protected:
  DoubleLayeredStreamTest()
  {
    inner = boost::make_shared<kxdadivor::RegularStream>(
        source, description, std::make_unique<kxdadivor::StreamSubscriberFactory>(), commandFactory);
    stream = boost::make_shared<kxdadivor::DoubleLayeredStream>(inner);
    stream->SetDecoding(false);
  }

  boost::shared_ptr<kxdadivor::RegularStream> inner;
  boost::shared_ptr<kxdadivor::DoubleLayeredStream> stream;
};

} // namespace

TEST_F(DoubleLayeredStreamTest, PassesOnlyDoubleLayeredTypesAndAnswersTheOthers)
{
  auto a = MakeParticipant(2);
  ASSERT_EQ(stream->AddSubscriber(a.sender, a.id, none, false), MeetingError_Success);
  EXPECT_EQ(inner->GetSubscribers(), std::vector<kxhelper::ParticipantIdentifier>{a.id});

  struct Case
  {
    uint16_t type;
    bool passes;
  };
  const Case cases[] = {{107, false}, {116, false}, {118, true}, {119, true}};
  uint32_t received = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.type);
    CompletionProbe handler;
    CompletionProbe ack;
    stream->HandleIncomingCommand(MakeDataCommand(c.type, 1), handler.Handler(), ack.Handler());
    // Both handlers complete once either way: ignored commands are not silently dropped.
    EXPECT_EQ(handler.Settle(), Codes{c.passes ? Success : Undelivered});
    EXPECT_EQ(ack.Settle(), Codes{c.passes ? Success : Undelivered});
    received += c.passes ? 1 : 0;
    EXPECT_EQ(stream->GetReceivedCommandCount(), received);
  }
  const auto delivered = a.remote->DataCommands();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].type, 118);
  EXPECT_EQ(delivered[1].type, 119);
  EXPECT_EQ(stream->GetStreamKind(), 1u);
  EXPECT_EQ(stream->GetStreamID(), description.streamId);
  EXPECT_EQ(stream->GetSource(), description.source);
}
