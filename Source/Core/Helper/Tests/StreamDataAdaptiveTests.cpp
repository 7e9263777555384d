// The adaptive zlib compressor: ratio checks, fallback to storing, sampling and the way back.
// The clock and the I/O service are injected, so every step runs deterministically here; one
// test runs the sample test on the process-wide I/O service.
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/StreamData/AdaptiveStreamData.h"
#include "Core/Helper/StreamData/StreamDataFactory.h"
#include "Core/Helper/StreamData/StreamDataZLib.h"
#include "TestSupport/FakeIOService.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <random>
#include <vector>

namespace StreamDataAdaptiveTests
{

using Bytes = std::vector<unsigned char>;
using kxhelper::AdaptiveStreamData;
using kxhelper::StreamCompression;
using zeliotest::FakeIOService;
namespace Type = kxhelper::StreamCompressionType;

Bytes RandomBytes(size_t size, unsigned seed)
{
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& b : out)
    b = static_cast<unsigned char>(random());
  return out;
}

// randomCount incompressible bytes, then zeros: the ratio grows with randomCount.
Bytes Mixed(size_t size, size_t randomCount, unsigned seed = 9)
{
  Bytes out = RandomBytes(randomCount, seed);
  out.resize(size, 0);
  return out;
}

int64_t RatioOf(StreamCompression type, const Bytes& data)
{
  kxhelper::StreamDataZLib probe(0, type);
  probe.Push(data.data(), data.size(), true);
  return static_cast<int64_t>(probe.GetTotalOut() * 100 / probe.GetTotalIn());
}

// Bytes whose one flushed push compresses with the type to exactly the given integer ratio.
Bytes WithRatio(StreamCompression type, size_t size, int64_t ratio)
{
  size_t low = 0;
  size_t high = size;
  while (low < high)
  {
    const size_t middle = (low + high) / 2;
    if (RatioOf(type, Mixed(size, middle)) < ratio)
      low = middle + 1;
    else
      high = middle;
  }
  Bytes data = Mixed(size, low);
  EXPECT_EQ(ratio, RatioOf(type, data));
  return data;
}

struct Adaptive
{
  explicit Adaptive(StreamCompression type, bool adaptive = true)
    : io(boost::make_shared<FakeIOService>())
    , stream(boost::make_shared<AdaptiveStreamData>(adaptive, type))
  {
    stream->SetIOService(io);
    stream->SetClock([this]() { return now; });
  }

  void Push(const Bytes& data, bool flush = true) { stream->Push(data.data(), data.size(), flush); }

  Bytes Drain()
  {
    Bytes out(stream->GetSize());
    stream->Read(out.data(), out.size());
    return out;
  }

  // Falls back to storing through a poor ratio and the owner's reset.
  void FallBack()
  {
    now += 1000;
    Push(RandomBytes(150000, 1));
    ASSERT_TRUE(stream->IsCompressionChangePending());
    stream->ResetCompression();
    ASSERT_EQ(Type::ZLibLevel0, stream->GetCompressionType());
  }

  uint64_t now = 5000;
  boost::shared_ptr<FakeIOService> io;
  boost::shared_ptr<AdaptiveStreamData> stream;
};

TEST(AdaptiveStreamData, FallsBackAboveSeventyPercent)
{
  struct Case
  {
    int64_t ratio;
    bool fallback;
  };
  for (const Case& c : {Case{70, false}, Case{71, true}, Case{10, false}})
  {
    SCOPED_TRACE(c.ratio);
    Adaptive a(Type::ZLibLevel6);
    a.Push(WithRatio(Type::ZLibLevel6, 200000, c.ratio));
    EXPECT_EQ(c.fallback, a.stream->IsCompressionChangePending());
    EXPECT_EQ(c.fallback, a.stream->IsCompressionResetPending());
    EXPECT_EQ(c.fallback ? Type::ZLibLevel0 : Type::ZLibLevel6, a.stream->GetTargetType());
    EXPECT_EQ(Type::ZLibLevel6, a.stream->GetCompressionType()); // only the owner's reset changes it
  }
}

TEST(AdaptiveStreamData, RatioCheckNeedsMoreThan100000BytesAndANewSecond)
{
  Adaptive a(Type::ZLibLevel6);
  const Bytes noise = RandomBytes(100000, 2);
  a.Push(noise);
  EXPECT_FALSE(a.stream->IsCompressionChangePending()); // exactly 100000: no decision

  const Bytes one = {0x42};
  a.Push(one); // same second: no check at all
  EXPECT_FALSE(a.stream->IsCompressionChangePending());

  a.now += 1000;
  a.Push(one); // 100001 bytes since the check points, which stayed put
  EXPECT_TRUE(a.stream->IsCompressionChangePending());
}

TEST(AdaptiveStreamData, OnlyFlushedWritesCheckButAllBytesCount)
{
  Adaptive a(Type::ZLibLevel6);
  a.Push(RandomBytes(300000, 3), false);
  a.now += 5000;
  a.Push(RandomBytes(300000, 4), false);
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
  a.stream->Flush();
  EXPECT_TRUE(a.stream->IsCompressionChangePending());
}

// The check window restarts at each decision: a good stretch after a bad one is judged alone.
TEST(AdaptiveStreamData, CheckPointsMoveWithEachDecision)
{
  Adaptive a(Type::ZLibLevel6);
  a.Push(Bytes(200000, 0));
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
  a.now += 1000;
  a.Push(RandomBytes(150000, 5));
  EXPECT_TRUE(a.stream->IsCompressionChangePending()); // judged on the 150000 new bytes only
}

TEST(AdaptiveStreamData, ResetAppliesTheTargetAndLogsTheChange)
{
  zeliotest::LogCapture log(0);
  Adaptive a(Type::ZLibLevel3);
  a.Push(RandomBytes(150000, 6));
  ASSERT_TRUE(a.stream->IsCompressionChangePending());
  a.Drain();
  const uint64_t in = a.stream->GetTotalIn();
  const uint64_t out = a.stream->GetTotalOut();
  a.stream->ResetCompression();
  const std::wstring expected = L"AdaptiveStreamData: change compression from 4 to 8, current: in=" +
                                std::to_wstring(in + 1) + L" out=" + std::to_wstring(out) + L" ratio=" +
                                std::to_wstring(out * 100 / (in + 1));
  EXPECT_EQ(std::vector<std::wstring>{expected}, log.Texts());
  EXPECT_EQ(2, log.Lines().at(0).loggerIndex);
  EXPECT_EQ(Type::ZLibLevel0, a.stream->GetCompression());
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());

  // The next output is a fresh zlib stream at level 0.
  a.Push(Bytes(10, 1));
  const Bytes wire = a.Drain();
  ASSERT_GE(wire.size(), 2u);
  EXPECT_EQ(0x78, wire[0]);
  EXPECT_EQ(0x01, wire[1]);

  // Nothing pending: no change line, but the held bytes are dropped with the zlib reset's line.
  log.Clear();
  a.Push(Bytes(10, 1));
  a.stream->ResetCompression();
  EXPECT_EQ(
      std::vector<std::wstring>{
          L"StreamDataZStreamAPI::ResetCompression(): stream was not empty. OK on Presenter change."},
      log.Texts());
}

// Storing, it waits a second, samples 100000 bytes of command-ending writes, tests them off the
// send path and asks for its old type back when they compress to 19 % or less.
TEST(AdaptiveStreamData, SamplesWhileStoringAndReturnsWhenDataCompresses)
{
  Adaptive a(Type::ZLibLevel6);
  a.FallBack();
  const Bytes text(60000, 'a');

  a.now += 1000; // not strictly after the due time
  a.Push(text);
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());

  a.now += 1;
  a.Push(text, false); // unflushed writes are not sampled
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
  a.Push(text);
  EXPECT_EQ(AdaptiveStreamData::Collecting, a.stream->GetSamplerState());
  EXPECT_EQ(0u, a.io->Pending());
  a.Push(text);
  EXPECT_EQ(AdaptiveStreamData::Testing, a.stream->GetSamplerState());
  ASSERT_EQ(1u, a.io->Pending());
  a.Push(text); // no second test while one is out
  EXPECT_EQ(1u, a.io->Pending());
  EXPECT_FALSE(a.stream->IsCompressionChangePending());

  a.io->RunAll();
  EXPECT_EQ(AdaptiveStreamData::Idle, a.stream->GetSamplerState());
  EXPECT_TRUE(a.stream->IsCompressionChangePending());
  EXPECT_EQ(Type::ZLibLevel6, a.stream->GetTargetType());
  a.stream->ResetCompression();
  EXPECT_EQ(Type::ZLibLevel6, a.stream->GetCompressionType());
  EXPECT_EQ(AdaptiveStreamData::Idle, a.stream->GetSamplerState());

  // Ratio checks resume from the totals at the test, not from before the fallback.
  a.now += 1000;
  a.Push(Bytes(150000, 0));
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
}

TEST(AdaptiveStreamData, SampleAtNineteenPercentPassesAtTwentyWaits)
{
  struct Case
  {
    int64_t ratio;
    bool passes;
  };
  for (const Case& c : {Case{19, true}, Case{20, false}})
  {
    SCOPED_TRACE(c.ratio);
    Adaptive a(Type::ZLibLevel1RLE);
    EXPECT_EQ(Type::ZLibLevel1RLE, a.stream->GetSampleTestType());
    a.FallBack();
    a.now += 1001;
    a.Push(WithRatio(Type::ZLibLevel1RLE, 100000, c.ratio));
    ASSERT_EQ(1u, a.io->Pending());
    a.now += 300;
    a.io->RunAll();
    EXPECT_EQ(c.passes, a.stream->IsCompressionChangePending());
    if (c.passes)
    {
      EXPECT_EQ(AdaptiveStreamData::Idle, a.stream->GetSamplerState());
      continue;
    }
    // Retry a second after the test: due at 1300 + 1000 from the write.
    EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
    a.now += 1000;
    a.Push(Bytes(100000, 0));
    EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
    a.now += 1;
    a.Push(Bytes(100000, 0));
    EXPECT_EQ(AdaptiveStreamData::Testing, a.stream->GetSamplerState());
    a.io->RunAll();
    EXPECT_TRUE(a.stream->IsCompressionChangePending());
  }
}

// A write larger than the room left: its first bytes fill the sample, the rest is not sampled.
TEST(AdaptiveStreamData, OneLargeWriteFillsTheSampleWithItsFirstBytes)
{
  struct Case
  {
    bool noiseFirst;
    bool passes;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}})
  {
    Adaptive a(Type::ZLibLevel6);
    a.FallBack();
    a.now += 1001;
    Bytes write = c.noiseFirst ? RandomBytes(100000, 7) : Bytes(100000, 0);
    const Bytes second = c.noiseFirst ? Bytes(50000, 0) : RandomBytes(50000, 7);
    write.insert(write.end(), second.begin(), second.end());
    a.Push(write);
    ASSERT_EQ(1u, a.io->Pending());
    a.io->RunAll();
    EXPECT_EQ(c.passes, a.stream->IsCompressionChangePending());
  }
}

TEST(AdaptiveStreamData, MadeStoringItWaitsForTheFirstResetAndTestsAtLevelOne)
{
  Adaptive a(Type::ZLibLevel0);
  EXPECT_EQ(Type::ZLibLevel1, a.stream->GetSampleTestType());
  a.now += 5000;
  a.Push(RandomBytes(150000, 8));
  a.now += 5000;
  a.Push(Bytes(150000, 0));
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
  EXPECT_EQ(AdaptiveStreamData::Idle, a.stream->GetSamplerState());
  EXPECT_EQ(0u, a.io->Pending());

  a.stream->ResetCompression();
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
  a.now += 1001;
  a.Push(Bytes(150000, 0));
  a.io->RunAll();
  EXPECT_EQ(Type::ZLibLevel1, a.stream->GetTargetType());
}

// Every reset in the stored type restarts the sampler with a fresh delay and a fresh sample.
TEST(AdaptiveStreamData, ResetInTheStoredTypeRestartsTheSampler)
{
  Adaptive a(Type::ZLibLevel6);
  a.FallBack();
  a.now += 1001;
  a.Push(Bytes(60000, 0));
  EXPECT_EQ(AdaptiveStreamData::Collecting, a.stream->GetSamplerState());
  a.stream->ResetCompression();
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
  a.Push(Bytes(60000, 0));
  EXPECT_EQ(AdaptiveStreamData::Waiting, a.stream->GetSamplerState());
  a.now += 1001;
  a.Push(RandomBytes(60000, 3));
  a.Push(Bytes(60000, 0)); // 60000 noise + 40000 zeros: the old zeros are gone
  ASSERT_EQ(1u, a.io->Pending());
  a.io->RunAll();
  EXPECT_FALSE(a.stream->IsCompressionChangePending());
}

// A reset while a test runs replaces the sample; the test keeps its own reference to the bytes.
TEST(AdaptiveStreamData, ResetWhileTestingKeepsTheTestedBytesAlive)
{
  Adaptive a(Type::ZLibLevel6);
  a.FallBack();
  a.now += 1001;
  a.Push(Bytes(100000, 0));
  ASSERT_EQ(1u, a.io->Pending());
  a.stream->ResetCompression();
  a.stream->SetCompressionType(Type::ZLibLevel3);
  a.stream->ResetCompression(); // back to the target, ZLibLevel0, with a new sample buffer
  EXPECT_EQ(Type::ZLibLevel0, a.stream->GetCompressionType());
  a.io->RunAll(); // under ASan: would read freed memory if the test did not own its sample
  EXPECT_TRUE(a.stream->IsCompressionChangePending());
}

TEST(AdaptiveStreamData, TypeSetFromOutsideLastsUntilTheNextReset)
{
  Adaptive a(Type::ZLibLevel6);
  a.stream->SetCompression(Type::ZLibLevel1);
  EXPECT_TRUE(a.stream->IsCompressionChangePending());
  a.stream->ResetCompression();
  EXPECT_EQ(Type::ZLibLevel6, a.stream->GetCompressionType());
  EXPECT_FALSE(a.stream->IsCompressionChangePending());

  // A reset without a pending change still starts a new zlib stream, header first.
  a.Push(Bytes(1000, 7));
  a.Drain();
  a.stream->ResetCompression();
  a.Push(Bytes(1000, 7));
  const Bytes wire = a.Drain();
  ASSERT_GE(wire.size(), 2u);
  EXPECT_EQ(0x78, wire[0]);
  EXPECT_EQ(0x9C, wire[1]);
}

TEST(AdaptiveStreamData, SwitchedOffItNeverAdapts)
{
  Adaptive a(Type::ZLibLevel6, false);
  for (int i = 0; i < 3; ++i)
  {
    a.now += 1000;
    a.Push(RandomBytes(150000, static_cast<unsigned>(i)));
  }
  EXPECT_FALSE(a.stream->IsCompressionChangePending());

  Adaptive stored(Type::ZLibLevel0, false);
  stored.stream->ResetCompression();
  EXPECT_EQ(AdaptiveStreamData::Idle, stored.stream->GetSamplerState());
}

TEST(AdaptiveStreamData, PostingWithoutAnOwningSharedPointerThrows)
{
  auto io = boost::make_shared<FakeIOService>();
  uint64_t now = 5000;
  AdaptiveStreamData stream(true, Type::ZLibLevel6);
  stream.SetIOService(io);
  stream.SetClock([&now]() { return now; });
  // Fall back through the ratio check, then sample.
  const Bytes noise = RandomBytes(150000, 1);
  now += 1000;
  stream.Push(noise.data(), noise.size(), true);
  stream.ResetCompression();
  now += 1001;
  const Bytes zeros(100000, 0);
  EXPECT_THROW(stream.Push(zeros.data(), zeros.size(), true), boost::bad_weak_ptr);
  EXPECT_EQ(0u, io->Pending());
  EXPECT_NE(AdaptiveStreamData::Testing, stream.GetSamplerState());
}

// The owner's loop against a peer that resets its inflater where the owner announces a change:
// the data survives every switch between compressing and storing.
TEST(AdaptiveStreamData, PeerDecodesAcrossTypeChanges)
{
  Adaptive a(Type::ZLibLevel6);
  kxhelper::StreamDataZLib peer(1, Type::ZLibLevel6);
  Bytes sent;
  Bytes received;
  std::vector<StreamCompression> announced;
  for (int command = 0; command < 40; ++command)
  {
    if (a.stream->IsCompressionResetPending())
    {
      a.stream->ResetCompression();
      announced.push_back(a.stream->GetCompression());
      peer.SetCompressionType(a.stream->GetCompression());
      peer.ResetCompression();
    }
    const bool noisy = (command / 10) % 2 == 0;
    const Bytes data =
        noisy ? RandomBytes(60000, static_cast<unsigned>(command)) : Bytes(60000, static_cast<unsigned char>(command));
    a.Push(data);
    sent.insert(sent.end(), data.begin(), data.end());
    const Bytes wire = a.Drain();
    peer.Push(wire.data(), wire.size(), true);
    Bytes out(peer.GetSize());
    peer.Read(out.data(), out.size());
    received.insert(received.end(), out.begin(), out.end());
    a.io->RunAll();
    a.now += 700;
  }
  EXPECT_EQ(sent, received);
  EXPECT_THAT(announced, testing::ElementsAre(Type::ZLibLevel0, Type::ZLibLevel6, Type::ZLibLevel0, Type::ZLibLevel6));
}

// Made by the factory and left to the process-wide I/O service, the test runs on its workers.
TEST(AdaptiveStreamData, SampleTestRunsOnTheDefaultIOService)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const auto made = kxhelper::StreamDataFactory::Implementation::Create(0, Type::ZLibLevel6, true);
  const auto stream = boost::dynamic_pointer_cast<AdaptiveStreamData>(made);
  ASSERT_TRUE(stream);
  uint64_t now = 5000;
  stream->SetClock([&now]() { return now; });
  const Bytes noise = RandomBytes(150000, 1);
  now += 1000;
  stream->Push(noise.data(), noise.size(), true);
  ASSERT_TRUE(stream->IsCompressionResetPending());
  stream->ResetCompression();
  now += 1001;
  const Bytes zeros(100000, 0);
  stream->Push(zeros.data(), zeros.size(), true);

  EXPECT_TRUE(zeliotest::WaitUntil([&] { return stream->IsCompressionResetPending(); }));
  kxasyncwrapper::ShutdownDefaultIOService();
}

} // namespace StreamDataAdaptiveTests
