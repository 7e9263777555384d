#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Network/DadiVor/GatewayLevel.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "Core/Network/DadiVorErrors/dadivor_category_impl.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <boost/system/system_error.hpp>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace DadiVorTests
{

namespace dv = kxdadivor::error;

TEST(DadiVorErrors, NameAndMessages)
{
  const boost::system::error_category& category = dv::get_dadivor_category();
  EXPECT_STREQ(category.name(), "DadiVor");
  const std::vector<std::string> texts = {
      "RemoteSession is already ending",
      "Connection is already stopping",
      "Connection is already closing",
      "Connection SendQueue limit reached",
      "Final CCommand is already in SendQueue",
      "Ack handler not supported because CCommand V2 is not supported",
      "Wrong MagicCode",
      "Length too long",
      "Offset too short",
      "Offset too long",
      "Wrong state",
      "Not enough data",
      "No RemoteSession available",
      "No GatewaySession available",
      "Carrier missing",
      "Unknown DadiVor-Error: 16",
      "Connection missing",
  };
  for (int code = 1; code <= 17; ++code)
  {
    EXPECT_EQ(category.message(code), texts[code - 1]) << code;
    EXPECT_EQ(dv::make_error_code(code).message(), texts[code - 1]) << code;
  }
  for (int code : {0, -1, 18, 1000, INT_MIN})
    EXPECT_EQ(category.message(code), "Unknown DadiVor-Error: " + std::to_string(code));
  EXPECT_EQ(category.message(-1), "Unknown DadiVor-Error: -1");
  EXPECT_EQ(std::string("Unknown DadiVor-Error: ").size(), 23u);
}

TEST(DadiVorErrors, OneCategoryObjectAndNamedConstants)
{
  EXPECT_EQ(&dv::get_dadivor_category(), &dv::get_dadivor_category());
  EXPECT_EQ(&dv::make_error_code(7).category(), &dv::get_dadivor_category());
  EXPECT_NE(dv::make_error_code(7), boost::system::error_code(7, boost::system::system_category()));
  EXPECT_NE(dv::make_error_code(7), boost::system::error_code(7, boost::system::generic_category()));
  EXPECT_EQ(dv::make_error_code(12), dv::not_enough_data);
  EXPECT_EQ(dv::make_error_code(dv::wrong_magic_code).value(), 7);
  const boost::system::error_code fromEnum = dv::connection_missing;
  EXPECT_EQ(fromEnum, dv::make_error_code(17));

  // The base category's defaults: same value as condition, failed exactly when non-zero.
  const boost::system::error_code code = dv::make_error_code(16);
  EXPECT_EQ(code.default_error_condition().value(), 16);
  EXPECT_EQ(&code.default_error_condition().category(), &dv::get_dadivor_category());
  EXPECT_TRUE(code);
  EXPECT_FALSE(dv::make_error_code(0));
  EXPECT_TRUE(dv::make_error_code(-1));
  const boost::system::system_error error(code);
  EXPECT_THAT(error.what(), testing::HasSubstr("Unknown DadiVor-Error: 16"));
}

TEST(DadiVorErrors, GatewayLevel)
{
  EXPECT_EQ(kxdadivor::GetGatewayLevel(), 400u);
}

class DadiVorPostCompletion : public testing::Test
{
protected:
  // The default I/O service is shut down once per process: each test has a process of its own.
  void TearDown() override
  {
    if (zeliotest::InOwnProcess())
      kxasyncwrapper::ShutdownDefaultIOService();
  }

  // Waits, with a bound, until the future is ready.
  template <typename T>
  static bool Ready(std::future<T>& future)
  {
    return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  }
};

TEST_F(DadiVorPostCompletion, HandlerReceivesTheCodeOnAWorkerNotInline)
{
  ZELIOTEST_IN_OWN_PROCESS();
  std::promise<std::pair<boost::system::error_code, std::thread::id>> called;
  auto result = called.get_future();
  kxdadivor::PostCompletion(
      [&](const boost::system::error_code& code) {
        called.set_value({code, std::this_thread::get_id()});
      },
      dv::make_error_code(16));
  ASSERT_TRUE(Ready(result));
  const auto [code, thread] = result.get();
  EXPECT_EQ(code.value(), 16);
  EXPECT_EQ(&code.category(), &dv::get_dadivor_category());
  EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(DadiVorPostCompletion, PostCompletionsPostsBothAndSkipsEmptyHandlers)
{
  ZELIOTEST_IN_OWN_PROCESS();
  std::promise<void> firstDone, secondDone;
  auto first = firstDone.get_future();
  auto second = secondDone.get_future();
  std::atomic<int> calls{0};
  kxdadivor::PostCompletions(
      [&](const boost::system::error_code& code) {
        ++calls;
        EXPECT_EQ(code, dv::length_too_long);
        firstDone.set_value();
      },
      [&](const boost::system::error_code& code) {
        ++calls;
        EXPECT_EQ(code, dv::length_too_long);
        secondDone.set_value();
      },
      dv::make_error_code(dv::length_too_long));
  ASSERT_TRUE(Ready(first));
  ASSERT_TRUE(Ready(second));

  std::promise<void> onlyDone;
  auto only = onlyDone.get_future();
  kxdadivor::PostCompletions(
      kxdadivor::CompletionHandler(),
      [&](const boost::system::error_code&) {
        ++calls;
        onlyDone.set_value();
      },
      boost::system::error_code());
  ASSERT_TRUE(Ready(only));
  EXPECT_EQ(calls, 3);
}

TEST_F(DadiVorPostCompletion, EmptyHandlerDoesNotTouchTheIOService)
{
  ZELIOTEST_IN_OWN_PROCESS();
  // After the shutdown any use of the default service throws: an empty handler must not post.
  kxasyncwrapper::ShutdownDefaultIOService();
  EXPECT_NO_THROW(kxdadivor::PostCompletion(kxdadivor::CompletionHandler(), dv::make_error_code(1)));
  EXPECT_NO_THROW(kxdadivor::PostCompletions(nullptr, nullptr, dv::make_error_code(1)));
  EXPECT_ANY_THROW(kxdadivor::PostCompletion([](const boost::system::error_code&) {}, dv::make_error_code(1)));
}

} // namespace DadiVorTests
