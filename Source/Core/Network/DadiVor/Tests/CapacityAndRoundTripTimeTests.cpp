// The statistics filter, the capacity test and the round-trip-time test, each driven through
// the estimator as the carrier drives it, on stopwatches the test moves.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthTestStatistics.h"
#include "Core/Network/DadiVor/BandwidthTest/CCapacityTest.h"
#include "Core/Network/DadiVor/BandwidthTest/CRoundTripTimeTest.h"
#include "Core/Network/DadiVor/Tests/BandwidthTestPackets.h"
#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"
#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DadiVorTests
{

using kxdadivor::BandwidthTestResult;
using kxdadivor::CBandwidthTestStatistics;

TEST(BandwidthTestStatistics, FiltersOutliersAndGradesByAcceptedSamples)
{
  struct Case
  {
    const char* name;
    std::vector<uint32_t> samples;
    uint32_t value;
    int32_t quality;
    uint32_t lastValue;
  };
  const Case cases[] = {
      {"none", {}, 0, 0, 0},
      {"one", {500}, 500, 1, 500},
      {"two, the median is the upper one", {100, 200}, 150, 1, 200},
      {"outliers on both sides", {100, 1000, 1000, 1000, 100000}, 1000, 2, 100000},
      {"an eighth of the median is out", {8, 64, 64}, 64, 1, 64},
      {"just above an eighth is in", {9, 64, 64}, 45, 2, 64},
      {"eight times the median is out", {64, 64, 512}, 64, 1, 512},
      {"three", {10, 11, 12}, 11, 2, 12},
      {"six", {10, 10, 10, 10, 10, 10}, 10, 3, 10},
      {"all zero: nothing accepted", {0, 0}, 0, 0, 0},
      // 64-bit bounds and sums; in 32 bits these wrap and accept nothing or average garbage.
      {"eight times the median above 32 bits", {0x40000000, 0x40000000, 0x40000000}, 0x40000000, 2, 0x40000000},
      {"sum above 32 bits", std::vector<uint32_t>(16, 0xF0000000), 0xF0000000, 3, 0xF0000000},
  };
  for (const Case& c : cases)
  {
    CBandwidthTestStatistics statistics;
    for (uint32_t sample : c.samples)
      statistics.AddSample(sample);
    const BandwidthTestResult result = statistics.GetResult(7);
    EXPECT_EQ(result.testType, 7u) << c.name;
    EXPECT_EQ(result.value, c.value) << c.name;
    EXPECT_EQ(result.quality, c.quality) << c.name;
    EXPECT_EQ(result.lastValue, c.lastValue) << c.name;
    EXPECT_EQ(statistics.HasResult(), c.quality != 0) << c.name;
    EXPECT_EQ(statistics.GetSampleCount(), c.samples.size()) << c.name;
  }
}

TEST(BandwidthTestStatistics, KeepsTheLastSixteenSamples)
{
  CBandwidthTestStatistics statistics;
  statistics.AddSample(3000); // pushed out by the 17th
  for (int i = 0; i < 15; ++i)
    statistics.AddSample(1000);
  EXPECT_EQ(statistics.GetResult(1).value, 1125u); // (3000 + 15000) / 16
  statistics.AddSample(1000);
  EXPECT_EQ(statistics.GetSampleCount(), 16u);
  EXPECT_EQ(statistics.GetResult(1).value, 1000u);
}

class CapacityTestTest : public testing::Test
{
protected:
  kxdadivor::CCapacityTest& Test() { return static_cast<kxdadivor::CCapacityTest&>(m_Estimator.FindTest(1)); }

  // A train answered with the given elapsed time; true when the estimator took it as an answer.
  bool Answer(uint64_t elapsedMicroseconds)
  {
    return m_Estimator.ProcessTestPacket(TestPacket(1, true, 0, elapsedMicroseconds));
  }

  int64_t m_Micros = 1000000;
  std::shared_ptr<std::wstring> m_Unreliable = std::make_shared<std::wstring>();
  uint32_t m_Now = 1000;
  FakeBandwidthEstimator m_Estimator{[this]() { return m_Now; }};
  uint32_t m_PacketSize = 1400;

  void SetUp() override
  {
    m_Estimator.AddTest(std::make_unique<kxdadivor::CCapacityTest>(
        &m_Estimator, m_PacketSize, 5, FakeMicroTimer::Source([this]() { return m_Micros; }, m_Unreliable)));
  }
};

TEST_F(CapacityTestTest, SendsTrainsOfTenThenTwenty)
{
  Test().StartTest();
  EXPECT_EQ(m_Estimator.sendCommandsCalls, 1);
  ASSERT_EQ(m_Estimator.sent.size(), 10u);
  for (size_t i = 0; i < m_Estimator.sent.size(); ++i)
  {
    const kxhelper::CCommand& packet = m_Estimator.sent[i];
    EXPECT_EQ(packet.type, kxhelper::CMD_BANDWIDTH_TEST);
    ASSERT_EQ(packet.length, 1400u);
    const kxdadivor::BandwidthTestHeader header = HeaderOf(packet);
    EXPECT_EQ(header.headerLength, 32u);
    EXPECT_EQ(header.testType, 1u);
    EXPECT_EQ(header.isResponse, 0u);
    EXPECT_EQ(header.trainPosition, i == 0 ? 1u : i == 9 ? 2u : 0u) << i;
    EXPECT_TRUE(std::all_of(packet.GetData() + 4, packet.GetData() + 8, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(packet.GetData() + 12, packet.GetData() + 1400, [](unsigned char b) { return b == 0; }));
  }
  Test().GetStatistics().AddSample(5000);
  m_Estimator.sent.clear();
  Test().StartTest();
  ASSERT_EQ(m_Estimator.sent.size(), 20u);
  EXPECT_EQ(HeaderOf(m_Estimator.sent[0]).trainPosition, 1u);
  EXPECT_EQ(HeaderOf(m_Estimator.sent[19]).trainPosition, 2u);
}

TEST_F(CapacityTestTest, ReceiverTimesTheTrainFromFirstToLastPacket)
{
  zeliotest::LogCapture capture;
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(1, false, 0, 0, 1, 1400)));
  m_Micros += 3000;
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(1, false, 0, 0, 0, 1400)));
  EXPECT_TRUE(m_Estimator.sent.empty());
  m_Micros += 4000;
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(1, false, 0, 0, 2, 1400)));
  ASSERT_EQ(m_Estimator.sent.size(), 1u);
  const kxhelper::CCommand& response = m_Estimator.sent[0];
  EXPECT_EQ(response.type, kxhelper::CMD_BANDWIDTH_TEST);
  EXPECT_EQ(response.length, 32u);
  EXPECT_EQ(HeaderOf(response).testType, 1u);
  EXPECT_EQ(HeaderOf(response).isResponse, 1u);
  EXPECT_EQ(HeaderOf(response).elapsedMicroseconds, 7000u);

  // A lost first packet: the train is timed from the previous start.
  m_Micros += 1000;
  m_Estimator.ProcessTestPacket(TestPacket(1, false, 0, 0, 2, 1400));
  EXPECT_EQ(HeaderOf(m_Estimator.sent.back()).elapsedMicroseconds, 8000u);

  // A clock that jumped: logged, and answered with 1 microsecond.
  *m_Unreliable = L"difference highres 9 to lowres 0 too large";
  m_Estimator.ProcessTestPacket(TestPacket(1, false, 0, 0, 2, 1400));
  EXPECT_EQ(HeaderOf(m_Estimator.sent.back()).elapsedMicroseconds, 1u);
  EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{L"CCapacityTest::ProcessTestRequest: timer unreliable, "
                                                       L"difference highres 9 to lowres 0 too large"});
  EXPECT_EQ(capture.Lines()[0].loggerIndex, 4); // level 200
  EXPECT_TRUE(m_Estimator.results.empty());
}

TEST_F(CapacityTestTest, EvaluatesTheTrainsPacketsAfterTheFirst)
{
  // 9 packets of 1405 bytes on the wire: 101160 bits.
  EXPECT_TRUE(Answer(101160));
  ASSERT_EQ(m_Estimator.results.size(), 1u);
  EXPECT_EQ(m_Estimator.results[0].testType, 1u);
  EXPECT_EQ(m_Estimator.results[0].value, 1000u);
  EXPECT_EQ(m_Estimator.results[0].quality, 1);
  // With a result, trains have 20 packets and 19 are timed: 213560 bits.
  EXPECT_TRUE(Answer(106780));
  EXPECT_EQ(m_Estimator.results[1].lastValue, 2000u);
  EXPECT_EQ(m_Estimator.results[1].value, 1500u);
}

TEST_F(CapacityTestTest, AnElapsedTimeOfZeroGivesNoResultButKeepsTheTestRunning)
{
  EXPECT_TRUE(Answer(0));
  EXPECT_TRUE(m_Estimator.results.empty());
  EXPECT_EQ(Test().GetStatistics().GetSampleCount(), 0u);
  EXPECT_LE(m_Estimator.GetTimeUntilNextTest(), 6000u);
  EXPECT_GE(m_Estimator.GetTimeUntilNextTest(), 5000u);
}

TEST(CapacityTest, ATinyElapsedTimeClampsTheSample)
{
  FakeBandwidthEstimator estimator;
  estimator.AddTest(std::make_unique<kxdadivor::CCapacityTest>(&estimator, 60000, 5));
  estimator.ProcessTestPacket(TestPacket(1, true, 0, 1)); // 4320360 bits in 1 µs
  ASSERT_EQ(estimator.results.size(), 1u);
  EXPECT_EQ(estimator.results[0].lastValue, 0xFFFFFFFFu);
}

TEST_F(CapacityTestTest, AbortsBelow128KbitPerSecondFromTheSecondSample)
{
  zeliotest::LogCapture capture;
  Answer(1011600); // 100 kbit/s, the only sample: no abort
  EXPECT_EQ(m_Estimator.results.back().quality, 1);
  EXPECT_TRUE(Test().IsActive());
  m_Estimator.Stop();

  Answer(2135600); // 100 kbit/s again
  EXPECT_EQ(m_Estimator.results.back().quality, BandwidthTestResult::QualityAborted);
  EXPECT_EQ(m_Estimator.results.back().value, 100u);
  EXPECT_FALSE(Test().IsActive());
  EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{L"Aborting Capacity test, low capacity detected (100 kbit/s)."});
  EXPECT_EQ(capture.Lines()[0].loggerIndex, 3); // level 100
  // Never scheduled again, not even by a new start.
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), kxdadivor::CBandwidthEstimator::NoTestScheduled);
  m_Estimator.Start();
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), kxdadivor::CBandwidthEstimator::NoTestScheduled);
  Answer(21356); // 10000 kbit/s: counted, but the test stays aborted
  EXPECT_EQ(m_Estimator.results.back().quality, BandwidthTestResult::QualityAborted);
  EXPECT_EQ(Test().GetStatistics().GetSampleCount(), 3u);
}

TEST_F(CapacityTestTest, AnAverageOfExactly128DoesNotAbort)
{
  Answer(790312);  // 128 kbit/s
  Answer(1668437); // 128 kbit/s
  EXPECT_EQ(m_Estimator.results.back().value, 128u);
  EXPECT_EQ(m_Estimator.results.back().quality, 1);
  EXPECT_TRUE(Test().IsActive());
}

class RoundTripTimeTestTest : public testing::Test
{
protected:
  kxdadivor::CRoundTripTimeTest& Test() { return static_cast<kxdadivor::CRoundTripTimeTest&>(m_Estimator.FindTest(2)); }

  void SetUp() override
  {
    m_Estimator.AddTest(std::make_unique<kxdadivor::CRoundTripTimeTest>(
        &m_Estimator, FakeMicroTimer::Source([this]() { return m_Micros; }, m_Unreliable)));
  }

  int64_t m_Micros = 1000000;
  std::shared_ptr<std::wstring> m_Unreliable = std::make_shared<std::wstring>();
  FakeBandwidthEstimator m_Estimator;
};

TEST_F(RoundTripTimeTestTest, PingsCountUpAndAnswersComeAtOnce)
{
  Test().StartTest();
  Test().StartTest();
  ASSERT_EQ(m_Estimator.sent.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i)
  {
    EXPECT_EQ(m_Estimator.sent[i].length, 32u);
    EXPECT_EQ(HeaderOf(m_Estimator.sent[i]).testType, 2u);
    EXPECT_EQ(HeaderOf(m_Estimator.sent[i]).isResponse, 0u);
    EXPECT_EQ(HeaderOf(m_Estimator.sent[i]).sequenceNumber, i + 1);
  }
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(2, false, 7)));
  ASSERT_EQ(m_Estimator.sent.size(), 3u);
  const kxhelper::CCommand& answer = m_Estimator.sent[2];
  EXPECT_EQ(answer.length, 32u);
  std::vector<unsigned char> expected(32, 0);
  expected[0] = 32;
  expected[2] = 2;
  expected[4] = 1;
  expected[12] = 7;
  EXPECT_EQ(std::vector<unsigned char>(answer.GetData(), answer.GetData() + 32), expected);
}

TEST_F(RoundTripTimeTestTest, MeasuresAnswersToTheLastTwentyPings)
{
  for (int i = 0; i < 25; ++i)
  {
    Test().StartTest();
    m_Micros += 1000;
  }
  // Ping 21 left 5 ms ago, ping 6 is the oldest pending; ping 3 is gone.
  EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(2, true, 21)));
  EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(2, true, 3)));
  EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(2, true, 6)));
  EXPECT_EQ(Test().GetStatistics().GetSampleCount(), 2u);
  EXPECT_EQ(m_Estimator.results.size(), 3u); // every answer is reported
  EXPECT_EQ(m_Estimator.results[0].value, 5000u);
  EXPECT_EQ(m_Estimator.results[2].lastValue, 20000u);
  // A repeated answer is measured again from the same start.
  m_Micros += 1000;
  m_Estimator.ProcessTestPacket(TestPacket(2, true, 21));
  EXPECT_EQ(m_Estimator.results.back().lastValue, 6000u);
}

TEST_F(RoundTripTimeTestTest, UnreliableAndLateAnswers)
{
  zeliotest::LogCapture capture;
  Test().StartTest();
  *m_Unreliable = L"not monotonic start 5 > end 4";
  m_Estimator.ProcessTestPacket(TestPacket(2, true, 1));
  EXPECT_EQ(Test().GetStatistics().GetSampleCount(), 0u);
  EXPECT_EQ(capture.Texts(),
            std::vector<std::wstring>{
                L"CRoundTripTimeTest::ProcessTestResult: timer unreliable, not monotonic start 5 > end 4"});
  EXPECT_EQ(capture.Lines()[0].loggerIndex, 4); // level 200

  // An answer held back for 5000 s does not wrap into a round trip of 705 s.
  m_Unreliable->clear();
  m_Micros += 5000000000LL;
  m_Estimator.ProcessTestPacket(TestPacket(2, true, 1));
  EXPECT_EQ(m_Estimator.results.back().lastValue, 0xFFFFFFFFu);
}

} // namespace DadiVorTests
