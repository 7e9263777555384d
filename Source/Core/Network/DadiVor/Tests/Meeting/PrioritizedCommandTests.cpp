#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/Tests/Meeting/MeetingTestSupport.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <gtest/gtest.h>

using namespace DadiVorTests;

TEST(PrioritizedCommandFactory, NumbersFromZeroAndKeepsTheInputs)
{
  kxdadivor::PrioritizedCommandFactory factory;
  const kxhelper::CCommand command = MakeDataCommand(107, 1);
  const auto first = factory.CreatePrioritizedCommand(command, 200, 1, nullptr, nullptr);
  const auto second = factory.CreatePrioritizedCommand(command, 3, 0, nullptr, nullptr);
  EXPECT_EQ(first->sequenceNumber, 0u);
  EXPECT_EQ(second->sequenceNumber, 1u);
  EXPECT_EQ(first->priority, 200u);
  EXPECT_EQ(first->secondPriority, 1);
  EXPECT_EQ(first->command.length, command.length);
  EXPECT_FALSE(first->sendNotification);
  // No handler in, no handler out: senders must not see an acknowledgement wish that was never made.
  EXPECT_FALSE(first->handler);
  EXPECT_FALSE(first->ackHandler);
}

// The handlers of a command fanned out to several senders complete once, after the last send,
// with the first failure; with nobody sending, once with "DadiVor" 16.
TEST(PrioritizedCommandFactory, HandlersCompleteOnceAfterTheLastSend)
{
  const auto success = boost::system::error_code();
  const auto failure = kxdadivor::error::make_error_code(kxdadivor::error::carrier_missing);
  const auto nobody = kxdadivor::error::make_error_code(kxdadivor::error::stream_error);
  struct Case
  {
    const char* name;
    std::vector<boost::system::error_code> sends;
    boost::system::error_code expected;
  };
  const Case cases[] = {{"three successes", {success, success, success}, success},
                        {"one failure among them", {success, failure, success}, failure},
                        {"nobody sends", {}, nobody}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    kxdadivor::PrioritizedCommandFactory factory;
    CompletionProbe handler;
    CompletionProbe ack;
    auto command = factory.CreatePrioritizedCommand(MakeDataCommand(107, 1), 1, 0, handler.Handler(), ack.Handler());
    std::vector<kxdadivor::CompletionHandler> copies;
    for (size_t i = 0; i < c.sends.size(); ++i)
      copies.push_back(command->handler);
    command.reset();
    for (size_t i = 0; i < c.sends.size(); ++i)
      copies[i](c.sends[i]);
    if (!copies.empty())
    {
      DrainPosted();
      EXPECT_EQ(handler.Count(), 0u) << "a sender still holds a copy";
    }
    copies.clear();
    EXPECT_EQ(handler.Settle(), std::vector<boost::system::error_code>{c.expected});
    // The ack handler's copies were never called: nobody acknowledged.
    EXPECT_EQ(ack.Settle(), std::vector<boost::system::error_code>{nobody});
  }
}
