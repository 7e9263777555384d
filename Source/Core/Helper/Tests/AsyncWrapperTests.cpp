#include "Core/Helper/AsyncWrapper/AsioIOServiceRef.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/BasicIOService.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/StrandPostWrapper.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Std/CException.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/exceptions.hpp>
#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace AsyncWrapperTestsDetail
{

// Generous bound for waits on conditions; the conditions normally hold within milliseconds.
constexpr std::chrono::seconds WaitBound{20};

// A counter that threads can wait on until it reaches a value, with a bound.
class Counter
{
public:
  void Add(int n = 1)
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Value += n;
    }
    m_Changed.notify_all();
  }

  bool WaitFor(int value, std::chrono::milliseconds bound = WaitBound)
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, bound, [&] { return m_Value >= value; });
  }

  int Value()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Value;
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  int m_Value = 0;
};

int ThreadCountOfProcess()
{
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task"))
  {
    while (dirent* entry = readdir(dir))
      count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

// A joined thread can still be listed for a moment while the kernel reaps it.
bool ThreadCountSettlesAt(int expected)
{
  return zeliotest::WaitUntil([expected] { return ThreadCountOfProcess() == expected; });
}

// Posts n handlers that each wait until all n have started: they all arrive only when n workers
// run them at the same time.
bool RunConcurrently(kxasyncwrapper::IIOService& service, int n, std::set<std::thread::id>* threads = nullptr)
{
  auto arrived = std::make_shared<Counter>();
  auto done = std::make_shared<Counter>();
  auto allArrived = std::make_shared<std::atomic<bool>>(true);
  auto mutex = std::make_shared<std::mutex>();
  for (int i = 0; i < n; ++i)
  {
    service.Post([=] {
      {
        std::lock_guard<std::mutex> lock(*mutex);
        if (threads)
          threads->insert(std::this_thread::get_id());
      }
      arrived->Add();
      if (!arrived->WaitFor(n))
        *allArrived = false;
      done->Add();
    });
  }
  return done->WaitFor(n, WaitBound * 2) && *allArrived;
}

} // namespace AsyncWrapperTestsDetail

using namespace AsyncWrapperTestsDetail;
using kxasyncwrapper::AsioIOServiceRef;
using kxasyncwrapper::AsioStrand;
using kxasyncwrapper::BasicIOService;

// --- BasicIOService ---------------------------------------------------------------------------

TEST(BasicIOServiceTest, WorkersStartWithTheirIndexAndRunHandlersInParallel)
{
  std::mutex mutex;
  std::vector<unsigned int> indices;
  std::set<std::thread::id> startThreads;
  BasicIOService service(4, [&](unsigned int index) {
    std::lock_guard<std::mutex> lock(mutex);
    indices.push_back(index);
    startThreads.insert(std::this_thread::get_id());
  });
  AsioIOServiceRef ref(*service.GetIOContext());

  std::set<std::thread::id> handlerThreads;
  ASSERT_TRUE(RunConcurrently(ref, 4, &handlerThreads));
  service.Stop();

  std::sort(indices.begin(), indices.end());
  EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3}), indices);
  EXPECT_EQ(startThreads, handlerThreads); // the start function ran in the workers themselves
  EXPECT_EQ(0u, handlerThreads.count(std::this_thread::get_id()));
}

TEST(BasicIOServiceTest, StopFinishesTheQueueReturnsPromptlyAndOnlyOnce)
{
  // A stop timeout far beyond the wait below: Stop returning within it shows that it waited for
  // the queue, not for the timeout.
  BasicIOService service(4, BasicIOService::ThreadStartFunction(), std::chrono::minutes(10));
  AsioIOServiceRef ref(*service.GetIOContext());
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i)
  {
    if (i % 2)
      ref.Post([&] { ++ran; });
    else
      ref.PostCopy(std::function<void()>([&] { ++ran; }));
  }

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    service.Stop();
    stopped = true;
  });
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return stopped.load(); }));
  stopper.join();
  EXPECT_EQ(200, ran.load());
  EXPECT_TRUE(service.GetIOContext()->stopped());

  // A second stop does nothing, and handlers posted now are not run by anyone.
  ref.Post([&] { ++ran; });
  service.Stop();
  EXPECT_EQ(200, ran.load());
}

TEST(BasicIOServiceTest, HandlerOutlastingTheStopTimeoutMakesStopAbandonTheQueue)
{
  BasicIOService service(1, BasicIOService::ThreadStartFunction(), std::chrono::milliseconds(20));
  boost::asio::io_context* ioContext = service.GetIOContext();
  AsioIOServiceRef ref(*ioContext);

  std::atomic<bool> blockerStarted{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> queuedRan{false};
  auto token = std::make_shared<int>(0);

  ref.Post([&, released] {
    blockerStarted = true;
    released.wait_for(WaitBound);
  });
  ref.Post([&, token] { queuedRan = true; });
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return blockerStarted.load(); }));

  std::atomic<bool> stopReturned{false};
  std::thread stopper([&] {
    service.Stop();
    stopReturned = true;
  });
  // The timed wait gives up and stops the context while the blocker still runs...
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return ioContext->stopped(); }));
  EXPECT_FALSE(stopReturned.load());
  // ...and Stop returns once the blocker ends, without running what was queued behind it.
  release.set_value();
  stopper.join();
  EXPECT_TRUE(stopReturned.load());
  EXPECT_FALSE(queuedRan.load());

  // The abandoned handler is only discarded with the context.
  EXPECT_EQ(2, token.use_count());
  service.DestroyIOContext();
  EXPECT_EQ(1, token.use_count());
  EXPECT_EQ(nullptr, service.GetIOContext());
}

TEST(BasicIOServiceTest, StopFromOwnWorkerThrowsAndLeavesTheServiceRunning)
{
  BasicIOService service(2);
  AsioIOServiceRef ref(*service.GetIOContext());

  std::promise<boost::system::error_code> result;
  std::promise<std::string> text;
  ref.Post([&] {
    try
    {
      service.Stop();
      result.set_value(boost::system::error_code());
      text.set_value("");
    }
    catch (const boost::thread_resource_error& e)
    {
      result.set_value(e.code());
      text.set_value(e.what());
    }
  });
  auto codeFuture = result.get_future();
  ASSERT_EQ(std::future_status::ready, codeFuture.wait_for(WaitBound));
  EXPECT_EQ(boost::system::errc::resource_deadlock_would_occur, codeFuture.get().value());
  EXPECT_NE(std::string::npos, text.get_future().get().find("boost thread: trying joining itself"));

  // Nothing was stopped: both workers still run handlers, and a proper stop still works.
  EXPECT_TRUE(RunConcurrently(ref, 2));
  Counter ran;
  ref.Post([&] { ran.Add(); });
  service.Stop();
  EXPECT_EQ(1, ran.Value());
}

TEST(BasicIOServiceTest, DestructionWithoutStopFinishesTheQueueAndJoinsWorkers)
{
  const int threadsBefore = ThreadCountOfProcess();
  std::atomic<int> ran{0};
  {
    BasicIOService service(3);
    AsioIOServiceRef ref(*service.GetIOContext());
    for (int i = 0; i < 50; ++i)
      ref.Post([&] { ++ran; });
  }
  EXPECT_EQ(50, ran.load());
  EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
}

// --- AsioStrand -------------------------------------------------------------------------------

TEST(AsioStrandTest, HandlersOfOneStrandNeverOverlapAndKeepTheirOrder)
{
  constexpr int posters = 4;
  constexpr int perPoster = 2000;
  BasicIOService service(8);
  AsioStrand strand(*service.GetIOContext());

  std::atomic<bool> inUse{false};
  std::atomic<int> overlaps{0};
  std::atomic<int> outOfOrder{0};
  std::atomic<int> notOnStrand{0};
  int lastSequence[posters] = {-1, -1, -1, -1}; // touched only by strand handlers
  std::mutex threadsMutex;
  std::set<std::thread::id> threads;
  Counter done;

  std::vector<std::thread> posterThreads;
  for (int p = 0; p < posters; ++p)
  {
    posterThreads.emplace_back([&, p] {
      for (int i = 0; i < perPoster; ++i)
      {
        std::function<void()> handler = [&, p, i] {
          if (inUse.exchange(true))
            ++overlaps;
          if (!strand.RunningInThisThread())
            ++notOnStrand;
          if (lastSequence[p] >= i)
            ++outOfOrder;
          lastSequence[p] = i;
          if (i % 64 == 0)
          {
            std::lock_guard<std::mutex> lock(threadsMutex);
            threads.insert(std::this_thread::get_id());
            std::this_thread::yield(); // widen the window in which a second handler could slip in
          }
          inUse = false;
          done.Add();
        };
        if (i % 2)
          strand.Post(std::move(handler));
        else
          strand.PostCopy(handler);
      }
    });
  }
  for (std::thread& t : posterThreads)
    t.join();

  ASSERT_TRUE(done.WaitFor(posters * perPoster));
  EXPECT_EQ(0, overlaps.load());
  EXPECT_EQ(0, outOfOrder.load());
  EXPECT_EQ(0, notOnStrand.load());
  EXPECT_FALSE(strand.RunningInThisThread());
  EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
  service.Stop();
}

TEST(AsioStrandTest, DispatchInsideAHandlerRunsAtOncePostRunsAfterIt)
{
  BasicIOService service(4);
  AsioStrand strand(*service.GetIOContext());

  for (bool copy : {false, true})
  {
    SCOPED_TRACE(copy ? "copy variants" : "move variants");
    std::vector<std::string> events; // only strand handlers touch it
    Counter finished;
    strand.Post([&] {
      events.push_back("outer begins");
      std::function<void()> dispatched = [&] { events.push_back("dispatched"); };
      std::function<void()> posted = [&] {
        events.push_back("posted");
        finished.Add();
      };
      if (copy)
        strand.DispatchCopy(dispatched);
      else
        strand.Dispatch(std::move(dispatched));
      events.push_back("dispatch returned");
      if (copy)
        strand.PostCopy(posted);
      else
        strand.Post(std::move(posted));
      events.push_back("outer ends");
    });
    ASSERT_TRUE(finished.WaitFor(1));
    EXPECT_EQ((std::vector<std::string>{"outer begins", "dispatched", "dispatch returned", "outer ends", "posted"}),
              events);
  }
  service.Stop();
}

TEST(AsioStrandTest, DispatchRunsInlineOnlyOnAThreadOfTheIOContext)
{
  BasicIOService service(2);
  AsioStrand strand(*service.GetIOContext());
  AsioIOServiceRef ref(*service.GetIOContext());

  // From a foreign thread the handler is queued and runs on a worker.
  std::promise<std::thread::id> ranOn;
  strand.Dispatch([&] { ranOn.set_value(std::this_thread::get_id()); });
  auto ranOnFuture = ranOn.get_future();
  ASSERT_EQ(std::future_status::ready, ranOnFuture.wait_for(WaitBound));
  EXPECT_NE(std::this_thread::get_id(), ranOnFuture.get());

  // From a worker that is outside the strand, an idle strand runs it at once. The first handler
  // may still be finishing on the other worker when its promise is set, so the strand counts as
  // busy for a moment: try again until it has gone idle.
  EXPECT_TRUE(zeliotest::WaitUntil([&] {
    auto ranInline = std::make_shared<std::promise<bool>>();
    ref.Post([&strand, ranInline] {
      // Shared: a queued handler runs after this one has returned.
      auto ran = std::make_shared<std::atomic<bool>>(false);
      strand.Dispatch([&strand, ran] { *ran = strand.RunningInThisThread(); });
      ranInline->set_value(*ran && !strand.RunningInThisThread());
    });
    auto ranInlineFuture = ranInline->get_future();
    return ranInlineFuture.wait_for(WaitBound) == std::future_status::ready && ranInlineFuture.get();
  }));
  service.Stop();
}

// --- StrandPostWrapper ------------------------------------------------------------------------

TEST(AsyncWrapperTest, StrandPostWrapperPostsCopiesOfTheArgumentsOntoTheStrand)
{
  BasicIOService service(2);
  auto strand = boost::make_shared<AsioStrand>(*service.GetIOContext());

  struct Received
  {
    int number = 0;
    std::string text;
    bool onStrand = false;
  };
  std::vector<Received> received; // only strand handlers touch it
  Counter calls;
  auto record = [&](int number, const std::string& text) {
    received.push_back({number, text, strand->RunningInThisThread()});
    calls.Add();
  };
  auto wrapper = kxasyncwrapper::MakeStrandPostWrapper(strand, record);

  // Called from inside the strand, the call still only posts.
  bool ranInsideCall = true;
  strand->Post([&] {
    const std::size_t before = received.size();
    std::string text = "copied";
    wrapper(1, text);
    text = "changed after the call";
    ranInsideCall = received.size() != before;
  });
  ASSERT_TRUE(calls.WaitFor(1));

  // Arguments the callable does not take are dropped, for plain callables and for bind results.
  wrapper(2, std::string("two"), boost::system::error_code(), 99);
  auto bound =
      kxasyncwrapper::MakeStrandPostWrapper(strand, boost::bind<void>(record, boost::placeholders::_2, "bound"));
  bound(std::string("ignored"), 3, 4.5);
  ASSERT_TRUE(calls.WaitFor(3));

  std::promise<void> drained;
  strand->Post([&] { drained.set_value(); });
  drained.get_future().wait();
  EXPECT_FALSE(ranInsideCall);
  ASSERT_EQ(3u, received.size());
  EXPECT_EQ(1, received[0].number);
  EXPECT_EQ("copied", received[0].text);
  EXPECT_EQ(2, received[1].number);
  EXPECT_EQ("two", received[1].text);
  EXPECT_EQ(3, received[2].number);
  EXPECT_EQ("bound", received[2].text);
  for (const Received& r : received)
    EXPECT_TRUE(r.onStrand);
  service.Stop();
}

// --- The default I/O service (once per process: each test in a process of its own) ---------------

TEST(AsyncWrapperDefaultIOServiceTest, WorkerCountFollowsEditionAndHardwareThreads)
{
  ZELIOTEST_IN_OWN_PROCESS();
  struct Case
  {
    int edition;
    unsigned int hardware;
    unsigned int workers;
  };
  const Case cases[] = {
      {0, 0, 1},  {0, 1, 1},  {0, 8, 8},  {28, 0, 1}, {28, 16, 16}, {29, 0, 2}, {29, 1, 2},
      {29, 8, 8}, {26, 0, 2}, {26, 1, 2}, {26, 8, 8}, {25, 1, 1},   {27, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.workers, kxasyncwrapper::ComputeWorkerThreadCount(c.edition, c.hardware))
        << "edition " << c.edition << ", hardware threads " << c.hardware;

  EXPECT_EQ(kxasyncwrapper::ComputeWorkerThreadCount(0, boost::thread::hardware_concurrency()),
            kxasyncwrapper::GetDefaultWorkerThreadCount());
}

TEST(AsyncWrapperDefaultIOServiceTest, EditionSetBeforeFirstUseSizesThePool)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_TRUE(kxhelper::Edition::SetEdition(29));
  const unsigned int expected = std::max(2u, boost::thread::hardware_concurrency());
  EXPECT_EQ(expected, kxasyncwrapper::GetDefaultWorkerThreadCount());

  const int threadsBefore = ThreadCountOfProcess();
  auto ref = AsioIOServiceRef::Create();
  EXPECT_EQ(threadsBefore + static_cast<int>(expected), ThreadCountOfProcess());
  EXPECT_TRUE(RunConcurrently(*ref, static_cast<int>(expected)));

  kxasyncwrapper::StopDefaultIOService();
  EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
  ref.reset();
  kxasyncwrapper::ShutdownDefaultIOService();
}

TEST(AsyncWrapperDefaultIOServiceTest, RunsStrandsOnWorkersThenStopsAndShutsDownInOrder)
{
  ZELIOTEST_IN_OWN_PROCESS();
  // First use from several threads at once creates one service.
  std::vector<std::future<boost::asio::io_context*>> firstUses;
  for (int i = 0; i < 8; ++i)
    firstUses.push_back(std::async(std::launch::async, [] { return &kxasyncwrapper::GetDefaultIOService(); }));
  boost::asio::io_context* ioContext = &kxasyncwrapper::GetDefaultIOService();
  for (auto& use : firstUses)
    EXPECT_EQ(ioContext, use.get());

  auto ref = AsioIOServiceRef::Create();
  auto strandA = boost::make_shared<AsioStrand>(kxasyncwrapper::GetDefaultIOService());
  auto strandB = boost::make_shared<AsioStrand>(kxasyncwrapper::GetDefaultIOService());
  std::atomic<int> ranA{0}, ranB{0}, ranPool{0};
  std::atomic<int> offStrand{0};
  std::mutex threadsMutex;
  std::set<std::thread::id> threads;
  auto note = [&] {
    std::lock_guard<std::mutex> lock(threadsMutex);
    threads.insert(std::this_thread::get_id());
  };
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p)
  {
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i)
      {
        strandA->Post([&] {
          offStrand += !strandA->RunningInThisThread() || strandB->RunningInThisThread();
          note();
          ++ranA;
        });
        strandB->Post([&] {
          offStrand += !strandB->RunningInThisThread() || strandA->RunningInThisThread();
          note();
          ++ranB;
        });
        ref->Post([&] {
          note();
          ++ranPool;
        });
      }
    });
  }
  for (std::thread& t : posters)
    t.join();
  std::set<std::thread::id> parallelThreads;
  const bool severalWorkers = kxasyncwrapper::GetDefaultWorkerThreadCount() >= 2;
  if (severalWorkers)
  {
    EXPECT_TRUE(RunConcurrently(*ref, 2, &parallelThreads));
  }

  // The stop lets the workers finish everything queued before it.
  kxasyncwrapper::StopDefaultIOService();
  EXPECT_EQ(1000, ranA.load());
  EXPECT_EQ(1000, ranB.load());
  EXPECT_EQ(1000, ranPool.load());
  EXPECT_EQ(0, offStrand.load());
  EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
  EXPECT_EQ(severalWorkers ? 2u : 0u, parallelThreads.size());
  EXPECT_EQ(0u, parallelThreads.count(std::this_thread::get_id()));
  kxasyncwrapper::StopDefaultIOService(); // a second stop does nothing

  // Holders of the context go before the shutdown; afterwards the default is gone for good.
  strandA.reset();
  strandB.reset();
  ref.reset();
  kxasyncwrapper::ShutdownDefaultIOService();
  kxasyncwrapper::ShutdownDefaultIOService();
  kxasyncwrapper::StopDefaultIOService();
  EXPECT_THROW(kxasyncwrapper::GetDefaultIOService(), kxstd::CException);
}

TEST(AsyncWrapperDefaultIOServiceTest, StopAndShutdownBeforeFirstUseDoNothing)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const int threadsBefore = ThreadCountOfProcess();
  kxasyncwrapper::StopDefaultIOService();
  kxasyncwrapper::ShutdownDefaultIOService();
  EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
  // The shutdown still ends the default's life: no pool is created behind it.
  EXPECT_THROW(kxasyncwrapper::GetDefaultIOService(), kxstd::CException);
  EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
}

TEST(AsyncWrapperDefaultIOServiceTest, ShutdownFromADefaultWorkerThrowsAndCanBeRetried)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const int threadsBefore = ThreadCountOfProcess();
  auto ref = AsioIOServiceRef::Create();
  std::promise<bool> refused;
  ref->Post([&] {
    try
    {
      kxasyncwrapper::ShutdownDefaultIOService();
      refused.set_value(false);
    }
    catch (const boost::thread_resource_error&)
    {
      refused.set_value(true);
    }
  });
  auto refusedFuture = refused.get_future();
  ASSERT_EQ(std::future_status::ready, refusedFuture.wait_for(WaitBound));
  EXPECT_TRUE(refusedFuture.get());

  // The service survived the refused call and a proper shutdown from outside still runs.
  EXPECT_TRUE(RunConcurrently(*ref, 1));
  ref.reset();
  kxasyncwrapper::ShutdownDefaultIOService();
  EXPECT_TRUE(ThreadCountSettlesAt(threadsBefore));
  EXPECT_THROW(kxasyncwrapper::GetDefaultIOService(), kxstd::CException);
}
