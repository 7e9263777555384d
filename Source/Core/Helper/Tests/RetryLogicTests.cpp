// Retry handles and the retry logic, driven on a private io_context that the test runs itself
// (deterministic), with retry delays on the manual clock; one test runs a worker pool.
#include "Core/Helper/AsyncWrapper/BasicIOService.h"
#include "Core/Helper/Retry/RetryHandle.h"
#include "Core/Helper/Retry/RetryLogic.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace RetryLogicTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using kxhelper::BCommand;
using kxhelper::RetryHandle;
using kxhelper::RetryLogic;

boost::system::error_code RCommandError(int value)
{
  return kxrcmd::MakeRCommandErrorCode(value);
}

// Records every transmission with its acknowledgement handler.
class FakeTransport
{
public:
  struct Sent
  {
    std::uint32_t destination;
    BCommand command;
    RetryHandle::AckHandlerFunction ack;
  };

  RetryHandle::SendOperation Operation()
  {
    return [this](std::uint32_t destination, const BCommand& command, const RetryHandle::AckHandlerFunction& ack) {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Sent.push_back(Sent{destination, command, ack});
    };
  }

  std::size_t Count()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sent.size();
  }

  Sent& At(std::size_t index)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sent.at(index);
  }

  // Acknowledges transmission `index` (the handler is kept, as a transport may).
  void Ack(std::size_t index, const boost::system::error_code& error, const BCommand& answer = BCommand())
  {
    RetryHandle::AckHandlerFunction ack = At(index).ack;
    ack(error, answer);
  }

  void Clear()
  {
    std::vector<Sent> sent;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      sent.swap(m_Sent);
    }
  }

private:
  std::mutex m_Mutex;
  std::vector<Sent> m_Sent;
};

class TestHandle : public RetryHandle
{
public:
  TestHandle(SendOperation send, std::uint32_t destination, const BCommand& command, AnswerCallback answer,
             std::uint32_t retries, boost::asio::io_context& io, const boost::posix_time::time_duration& delay,
             const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timers, bool retryable)
    : RetryHandle(std::move(send), destination, command, std::move(answer), retries, io, delay, timers)
    , m_Retryable(retryable)
  {
  }

protected:
  bool ShouldRetry(const boost::system::error_code&, const BCommand&) override { return m_Retryable; }

private:
  bool m_Retryable;
};

class TestRetryLogic : public RetryLogic
{
public:
  struct Settings
  {
    std::uint32_t retries = 2;
    boost::posix_time::time_duration delay;
    bool retryable = true;
  };

  TestRetryLogic(boost::asio::io_context& io, boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers,
                 Settings settings)
    : m_IO(io)
    , m_Timers(std::move(timers))
    , m_Settings(settings)
  {
  }

  void Send(std::uint32_t destination, const BCommand& command, const RetryHandle::SendOperation& send,
            const RequesterCallback& requester)
  {
    SendRequest(requester, [&](const RetryHandle::AnswerCallback& answer) {
      auto handle = boost::make_shared<TestHandle>(send, destination, command, answer, m_Settings.retries, m_IO,
                                                   m_Settings.delay, m_Timers, m_Settings.retryable);
      m_LastHandle = handle;
      return handle;
    });
  }

  boost::weak_ptr<TestHandle> m_LastHandle;

private:
  boost::asio::io_context& m_IO;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_Timers;
  Settings m_Settings;
};

struct Answer
{
  boost::system::error_code error;
  BCommand command;
};

class RetryLogicFixture : public testing::Test
{
protected:
  void Make(TestRetryLogic::Settings settings)
  {
    m_Logic = boost::make_shared<TestRetryLogic>(m_IO, m_Clock, settings);
  }

  void Send(std::uint32_t destination = 7)
  {
    m_Logic->Send(destination, m_Command, m_Transport.Operation(),
                  [this](const boost::system::error_code& error, const BCommand& answer) {
                    m_Answers.push_back(Answer{error, answer});
                  });
  }

  // Runs what is ready on the io_context.
  void Pump()
  {
    m_IO.restart();
    m_IO.poll();
  }

  std::wstring Cmd() const { return m_Command.ToString(); }

  // Declared first so that answers given while the rest is torn down still have a place.
  std::vector<Answer> m_Answers;
  boost::asio::io_context m_IO;
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  FakeTransport m_Transport;
  BCommand m_Command{BCommand(42)};
  boost::shared_ptr<TestRetryLogic> m_Logic;
};

class RetryLogicHandle : public RetryLogicFixture
{
};

TEST_F(RetryLogicHandle, SuccessGoesToTheRequesterAtOnce)
{
  Make({});
  Send();
  EXPECT_EQ(m_Transport.Count(), 0u); // the first send runs on the strand
  Pump();
  ASSERT_EQ(m_Transport.Count(), 1u);
  EXPECT_EQ(m_Transport.At(0).destination, 7u);
  EXPECT_EQ(m_Transport.At(0).command, m_Command);
  EXPECT_EQ(m_Logic->GetHandleCount(), 1u);
  BCommand answer(43);
  m_Transport.Ack(0, boost::system::error_code(), answer);
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_FALSE(m_Answers[0].error);
  EXPECT_EQ(m_Answers[0].command, answer);
  EXPECT_EQ(m_Logic->GetHandleCount(), 0u);
  EXPECT_TRUE(m_Logic->m_LastHandle.expired());
  m_Transport.Clear();
  Pump();
  EXPECT_EQ(m_Answers.size(), 1u);
}

TEST_F(RetryLogicHandle, TwoImmediateRetriesThenTheThirdFailureIsAnswered)
{
  zeliotest::LogCapture log(100);
  Make({2, boost::posix_time::time_duration(), true});
  Send(3000000000u);
  Pump();
  for (std::size_t attempt = 0; attempt < 3; ++attempt)
  {
    ASSERT_EQ(m_Transport.Count(), attempt + 1);
    EXPECT_EQ(m_Transport.At(attempt).destination, 3000000000u);
    EXPECT_EQ(m_Transport.At(attempt).command, m_Command);
    EXPECT_TRUE(m_Answers.empty());
    m_Transport.Ack(attempt, RCommandError(kxrcmd::RCommandTimeout));
    Pump();
  }
  EXPECT_EQ(m_Transport.Count(), 3u);
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandTimeout));
  const std::wstring prefix = L"RetryHandle::HandleRetry(): Trying resend to 3000000000 failed with error RCommand:1, ";
  EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{prefix + L"retrying (2 retries remaining) BCmd: " + Cmd(),
                                                    prefix + L"retrying (1 retries remaining) BCmd: " + Cmd(),
                                                    prefix + L"not retrying (0 retries would remain) BCmd: " + Cmd()}));
}

TEST_F(RetryLogicHandle, AFailureNotWorthARetryIsAnsweredWithRetriesUnchanged)
{
  zeliotest::LogCapture log(100);
  Make({2, boost::posix_time::time_duration(), false});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandNoRoute));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandNoRoute));
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"RetryHandle::HandleRetry(): Trying resend to 7 failed with "
                                                   L"error RCommand:2, not retrying (2 retries would remain) BCmd: " +
                                                   Cmd()});
}

TEST_F(RetryLogicHandle, APositiveDelayWaitsOnTheTimerBeforeEachResend)
{
  zeliotest::LogCapture log(100);
  Make({2, seconds(30), true});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  m_Clock->Advance(seconds(30) - milliseconds(1));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  m_Clock->Advance(milliseconds(1));
  Pump();
  ASSERT_EQ(m_Transport.Count(), 2u);
  m_Transport.Ack(1, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  m_Clock->Advance(seconds(30));
  Pump();
  ASSERT_EQ(m_Transport.Count(), 3u);
  m_Transport.Ack(2, boost::system::error_code());
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_FALSE(m_Answers[0].error);
  const std::wstring waiting =
      L"RetryHandle::HandleRetry(): Trying resend to 7 failed with error RCommand:1, waiting 00:00:30 (";
  const std::wstring resending = L"RetryHandle::HandleTimer(): Resending to 7, Bcmd: " + Cmd() + L", (";
  EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{
                             waiting + L"2 retries remaining) BCmd: " + Cmd(), resending + L"2 retries remaining)",
                             waiting + L"1 retries remaining) BCmd: " + Cmd(), resending + L"1 retries remaining)"}));
}

TEST_F(RetryLogicHandle, DelayWithFractionPrintsTheFraction)
{
  zeliotest::LogCapture log(100);
  Make({1, milliseconds(1500), true});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  ASSERT_FALSE(log.Texts().empty());
  EXPECT_NE(log.Texts()[0].find(L", waiting 00:00:01.500000 (1 retries remaining)"), std::wstring::npos);
}

TEST_F(RetryLogicHandle, StoppingTheLogicWhileWaitingAnswersCancelOnce)
{
  Make({2, seconds(30), true});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  m_Logic->Stop();
  Pump();
  m_Clock->Advance(seconds(60));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u); // no resend
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandCancel));
  EXPECT_EQ(m_Answers[0].command, BCommand());
  EXPECT_TRUE(m_Logic->m_LastHandle.expired());
  m_Logic.reset();
  m_Transport.Clear();
  Pump();
  EXPECT_EQ(m_Answers.size(), 1u);
}

// Stopping one handle while it waits for its retry answers it at once, although its retry
// logic still holds it.
TEST_F(RetryLogicHandle, StoppingAHandleWhileWaitingAnswersCancelAtOnce)
{
  Make({2, seconds(30), true});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  m_Logic->m_LastHandle.lock()->Stop();
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandCancel));
  EXPECT_EQ(m_Logic->GetHandleCount(), 0u);
  m_Clock->Advance(seconds(60));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  EXPECT_EQ(m_Answers.size(), 1u);
}

// The retry timer fired, but the stop reached the strand before its completion did.
TEST_F(RetryLogicHandle, StopBetweenTimerExpiryAndResendStillAnswers)
{
  Make({2, seconds(1), true});
  Send();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  boost::shared_ptr<TestHandle> handle = m_Logic->m_LastHandle.lock();
  handle->Stop();               // queued on the strand
  m_Clock->Advance(seconds(1)); // the timer completes and queues its resend behind the stop
  handle.reset();
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandCancel));
}

TEST_F(RetryLogicHandle, AcknowledgementsAfterAStopAreAnsweredNotRetried)
{
  zeliotest::LogCapture log(100);
  Make({2, boost::posix_time::time_duration(), true});
  Send();
  Pump();
  m_Logic->m_LastHandle.lock()->Stop();
  Pump();
  m_Transport.Ack(0, RCommandError(kxrcmd::RCommandTimeout));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 1u);
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandTimeout));
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"RetryHandle::HandleRetry(): Trying resend to 7 failed with "
                                                   L"error RCommand:1, not retrying (2 retries would remain) BCmd: " +
                                                   Cmd()});

  Send();
  Pump();
  m_Logic->m_LastHandle.lock()->Stop();
  Pump();
  m_Transport.Ack(1, boost::system::error_code());
  Pump();
  ASSERT_EQ(m_Answers.size(), 2u);
  EXPECT_FALSE(m_Answers[1].error);
}

TEST_F(RetryLogicHandle, StoppingTheLogicWithATransmissionOutstandingAnswersCancel)
{
  Make({2, boost::posix_time::time_duration(), true});
  Send();
  Pump();
  m_Logic->Stop();
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandCancel));
  m_Transport.Ack(0, boost::system::error_code()); // finds no handle
  Pump();
  EXPECT_EQ(m_Answers.size(), 1u);
}

TEST_F(RetryLogicHandle, ARequestAfterTheStopIsAnsweredCancelAtOnce)
{
  Make({});
  m_Logic->Stop();
  Send();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandCancel));
  Pump();
  EXPECT_EQ(m_Transport.Count(), 0u);
  EXPECT_EQ(m_Logic->GetHandleCount(), 0u);
}

TEST_F(RetryLogicHandle, ADroppedAcknowledgementHandlerFiresTheGuardOnce)
{
  zeliotest::LogCapture log(100);
  Make({0, boost::posix_time::time_duration(), true});
  Send();
  Pump();
  auto copyA = std::make_unique<RetryHandle::AckHandlerFunction>(m_Transport.At(0).ack);
  auto copyB = std::make_unique<RetryHandle::AckHandlerFunction>(*copyA);
  m_Transport.Clear();
  copyA.reset();
  Pump();
  EXPECT_TRUE(m_Answers.empty());
  copyB.reset(); // the last copy
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_EQ(m_Answers[0].error, RCommandError(kxrcmd::RCommandUnknownError));
  EXPECT_EQ(log.Texts(),
            (std::vector<std::wstring>{L"RetryHandle::AckHandler: got fired by Scopeguard, this should never happen! "
                                       L"You got saved by the safety net",
                                       L"RetryHandle::HandleRetry(): Trying resend to 7 failed with error RCommand:5, "
                                       L"not retrying (0 retries would remain) BCmd: " +
                                           Cmd()}));
}

TEST_F(RetryLogicHandle, AGuardFailureIsRetriedLikeAnyOther)
{
  Make({1, boost::posix_time::time_duration(), true});
  Send();
  Pump();
  m_Transport.Clear(); // the transport loses the handler
  Pump();
  ASSERT_EQ(m_Transport.Count(), 1u); // resent
  m_Transport.Ack(0, boost::system::error_code());
  Pump();
  ASSERT_EQ(m_Answers.size(), 1u);
  EXPECT_FALSE(m_Answers[0].error);
}

TEST_F(RetryLogicHandle, AnAcknowledgedHandlerFiresNoGuard)
{
  zeliotest::LogCapture log(400);
  Make({});
  Send();
  Pump();
  m_Transport.Ack(0, boost::system::error_code());
  Pump();
  m_Transport.Clear();
  Pump();
  EXPECT_EQ(m_Answers.size(), 1u);
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(RetryLogicHandle, AddHandleAfterStopAddsNothing)
{
  Make({});
  m_Logic->Stop();
  auto handle = boost::make_shared<TestHandle>(m_Transport.Operation(), 7, m_Command, RetryHandle::AnswerCallback(), 0,
                                               m_IO, boost::posix_time::time_duration(), m_Clock, true);
  m_Logic->AddHandle(handle);
  EXPECT_EQ(m_Logic->GetHandleCount(), 0u);
}

TEST_F(RetryLogicHandle, DestroyingAPendingHandleAnswersCancelWithoutAHandle)
{
  std::vector<bool> handleGiven;
  std::vector<boost::system::error_code> errors;
  {
    auto handle = boost::make_shared<TestHandle>(
        m_Transport.Operation(), 7, m_Command,
        [&](const boost::system::error_code& error, const BCommand&, const boost::shared_ptr<RetryHandle>& h) {
          errors.push_back(error);
          handleGiven.push_back(static_cast<bool>(h));
        },
        0, m_IO, boost::posix_time::time_duration(), m_Clock, true);
    handle->Start();
    Pump();
  } // the posted start has run; only the transmission's weak reference is left
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], RCommandError(kxrcmd::RCommandCancel));
  EXPECT_EQ(handleGiven, std::vector<bool>{false});
}

TEST(RetryLogicOwnership, NotOwnedBySharedPointersThrows)
{
  boost::asio::io_context io;
  RetryLogic logic;
  EXPECT_THROW(logic.WrapCallback(RetryLogic::RequesterCallback()), boost::bad_weak_ptr);
  FakeTransport transport;
  TestHandle handle(transport.Operation(), 7, BCommand(1), RetryHandle::AnswerCallback(), 0, io,
                    boost::posix_time::time_duration(), boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>(),
                    true);
  EXPECT_THROW(handle.Start(), boost::bad_weak_ptr);
  EXPECT_THROW(handle.Stop(), boost::bad_weak_ptr);
}

// Many requests on a worker pool, acknowledged from other threads, some failing, a stop in the
// middle: every requester hears exactly once.
TEST(RetryLogicConcurrency, EveryRequesterHearsExactlyOnce)
{
  kxasyncwrapper::BasicIOService service(4);
  boost::asio::io_context& io = *service.GetIOContext();

  std::mutex queueMutex;
  std::deque<RetryHandle::AckHandlerFunction> queue;
  std::atomic<int> transmissions{0};
  const RetryHandle::SendOperation send = [&](std::uint32_t, const BCommand&,
                                              const RetryHandle::AckHandlerFunction& ack) {
    ++transmissions;
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(ack);
  };

  constexpr int Requests = 200;
  std::mutex answersMutex;
  std::map<int, int> answers;
  {
    auto logic =
        boost::make_shared<TestRetryLogic>(io, boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>(),
                                           TestRetryLogic::Settings{2, boost::posix_time::time_duration(), true});
    std::atomic<bool> acking{true};
    std::vector<std::thread> ackers;
    for (int a = 0; a < 3; ++a)
      ackers.emplace_back([&, a]() {
        std::mt19937 random(static_cast<unsigned>(a));
        while (acking)
        {
          RetryHandle::AckHandlerFunction ack;
          {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (!queue.empty())
            {
              ack = std::move(queue.front());
              queue.pop_front();
            }
          }
          if (!ack)
          {
            std::this_thread::yield();
            continue;
          }
          switch (random() % 3)
          {
          case 0:
            ack(boost::system::error_code(), BCommand(1));
            break;
          case 1:
            ack(RCommandError(kxrcmd::RCommandTimeout), BCommand());
            break;
          default:
            break; // dropped: the guard answers for it
          }
        }
      });

    for (int r = 0; r < Requests; ++r)
    {
      logic->Send(static_cast<std::uint32_t>(r), BCommand(2), send,
                  [&, r](const boost::system::error_code&, const BCommand&) {
                    std::lock_guard<std::mutex> lock(answersMutex);
                    ++answers[r];
                  });
      if (r == Requests / 2)
        logic->Stop(); // later requests are answered Cancel at once
    }
    const bool allAnswered = zeliotest::WaitUntil([&]() {
      std::lock_guard<std::mutex> lock(answersMutex);
      return answers.size() == static_cast<std::size_t>(Requests);
    });
    acking = false;
    for (std::thread& acker : ackers)
      acker.join();
    queue.clear();
    EXPECT_TRUE(allAnswered);
  }
  service.Stop();
  std::lock_guard<std::mutex> lock(answersMutex);
  for (const auto& entry : answers)
    EXPECT_EQ(entry.second, 1) << "request " << entry.first;
  EXPECT_LE(transmissions, 3 * (Requests / 2 + 1));
}

} // namespace RetryLogicTests
