#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Thread/CThread.h"
#include "Core/Helper/Thread/ThreadIdentity.h"
#include "Core/Helper/Thread/ThreadName.h"
#include "Core/Helper/Thread/ThreadPriority.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <sstream>

namespace ThreadHelperTests
{

bool AnyLineContains(const zeliotest::LogCapture& log, const std::wstring& part)
{
  return log.ContainsSubstring(part);
}

TEST(ThreadHelperCThread, NeverStartedWrapperReturnsAtOnceAndLogsNothing)
{
  zeliotest::LogCapture log(0);
  {
    kxhelper::CThread thread([]() {});
    EXPECT_FALSE(thread.weakJoin(true));
  }
  EXPECT_FALSE(AnyLineContains(log, L"weakJoin"));
}

TEST(ThreadHelperCThread, RunsTheBodyAndJoinsAFinishedThreadAtOnce)
{
  std::atomic<bool> ran{false};
  kxhelper::CThread thread([&]() { ran = true; });
  thread.Start();
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return ran.load(); }));
  EXPECT_TRUE(thread.weakJoin(true));
  EXPECT_FALSE(thread.weakJoin(true)); // already joined
}

TEST(ThreadHelperCThread, DestructionWaitsForTheBody)
{
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  auto thread = std::make_unique<kxhelper::CThread>([&, released]() {
    released.wait();
    finished = true;
  });
  thread->Start();
  release.set_value();
  thread.reset();
  EXPECT_TRUE(finished);
}

TEST(ThreadHelperCThread, DestroyedFromItsOwnBodyDetachesAndLogs)
{
  zeliotest::LogCapture log(100);
  auto holder = boost::make_shared<boost::shared_ptr<kxhelper::CThread>>();
  std::promise<void> started;
  std::shared_future<void> go = started.get_future().share();
  std::atomic<bool> done{false};
  *holder = boost::make_shared<kxhelper::CThread>([holder, go, &done]() {
    go.wait();
    holder->reset(); // the last owner: destroys the wrapper on its own thread
    done = true;
  });
  (*holder)->Start();
  started.set_value();
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return done.load(); }));
  const std::vector<std::wstring> texts = log.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(L"weakJoin - thread 0x", 0), 0u) << std::string(texts[0].begin(), texts[0].end());
  EXPECT_NE(texts[0].find(L" has succesfully detached itself"), std::wstring::npos);
}

TEST(ThreadHelperCThread, InterruptionEndsTheBodyInOrder)
{
  zeliotest::LogCapture log(100);
  kxhelper::CThread thread([]() { throw boost::thread_interrupted(); });
  thread.Start();
  EXPECT_TRUE(thread.weakJoin(true));
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"operator() - thread terminated by interruption"});
}

TEST(ThreadHelperCThread, StartingWhileTheThreadRunsIsRefused)
{
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  kxhelper::CThread thread([released]() { released.wait(); });
  thread.Start();
  EXPECT_THROW(thread.Start(), kxstd::CException);
  release.set_value();
  EXPECT_TRUE(thread.weakJoin(true));
  thread.Start(); // allowed again once joined
  EXPECT_TRUE(thread.weakJoin(true));
}

TEST(ThreadHelperName, AnnouncesTheNameAtLevel70)
{
  zeliotest::LogCapture log(70);
  kxhelper::SetThreadName(L"FileTransfer");
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"Thread: FileTransfer"});
}

TEST(ThreadHelperIdentity, HandleAsPointerOrNotAnyThread)
{
  boost::thread none;
  EXPECT_EQ(kxhelper::ThreadIdentityText(none), L"{Not-any-thread}");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  boost::thread running([released]() { released.wait(); });
  std::wostringstream expected;
  expected << L"0x" << std::hex << static_cast<unsigned long long>(running.native_handle());
  EXPECT_EQ(kxhelper::ThreadIdentityText(running), expected.str());
  release.set_value();
  running.join();
  EXPECT_EQ(kxhelper::ThreadIdentityText(running), L"{Not-any-thread}");
}

TEST(ThreadHelperPriority, RaisesARunningThread)
{
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  boost::thread running([released]() { released.wait(); });
  EXPECT_TRUE(kxhelper::IncreaseThreadPriority(running));
  int policy = 0;
  sched_param parameters{};
  ASSERT_EQ(pthread_getschedparam(running.native_handle(), &policy, &parameters), 0);
  EXPECT_EQ(parameters.sched_priority, sched_get_priority_max(policy));
  release.set_value();
  running.join();
}

TEST(ThreadHelperPriority, ANonThreadIsRefusedAndLogged)
{
  zeliotest::LogCapture log(200);
  boost::thread none;
  EXPECT_FALSE(kxhelper::IncreaseThreadPriority(none));
  EXPECT_EQ(log.Texts(),
            std::vector<std::wstring>{L"Unable to increase the thread priority for thread {Not-any-thread}"});
}

} // namespace ThreadHelperTests
