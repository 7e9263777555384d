// The estimator's registry, schedule and packet dispatch, with both real tests registered and a
// tick count the test sets.
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthEstimatorException.h"
#include "Core/Network/DadiVor/BandwidthTest/CCapacityTest.h"
#include "Core/Network/DadiVor/BandwidthTest/CRoundTripTimeTest.h"
#include "Core/Network/DadiVor/Tests/BandwidthTestPackets.h"
#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"
#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DadiVorTests
{

using kxdadivor::CBandwidthEstimator;

class BandwidthEstimatorTest : public testing::Test
{
protected:
  BandwidthEstimatorTest()
  {
    m_Estimator.AddTest(std::make_unique<kxdadivor::CCapacityTest>(&m_Estimator, 1400, 5, Timers()));
    m_Estimator.AddTest(std::make_unique<kxdadivor::CRoundTripTimeTest>(&m_Estimator, Timers()));
  }

  kxdadivor::MicroTimerSource Timers()
  {
    return FakeMicroTimer::Source([this]() { return m_Micros; });
  }

  // Runs every due test; returns how many ran.
  int RunDueTests()
  {
    int runs = 0;
    while (m_Estimator.HasDueTest())
    {
      m_Estimator.RunDueTest();
      ++runs;
    }
    return runs;
  }

  // Answers the latest round-trip ping we sent after the given milliseconds.
  void AnswerPing(uint32_t afterMs)
  {
    uint32_t sequence = 0;
    for (const kxhelper::CCommand& command : m_Estimator.sent)
      if (HeaderOf(command).testType == 2 && HeaderOf(command).isResponse == 0)
        sequence = HeaderOf(command).sequenceNumber;
    ASSERT_NE(sequence, 0u);
    m_Now += afterMs;
    m_Micros += int64_t(afterMs) * 1000;
    EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(2, true, sequence)));
  }

  uint32_t m_Now = 1000;
  int64_t m_Micros = 1000000;
  FakeBandwidthEstimator m_Estimator{[this]() { return m_Now; }};
};

TEST_F(BandwidthEstimatorTest, StartSchedulesEveryTestWithinAFifthOfItsInterval)
{
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);
  EXPECT_FALSE(m_Estimator.HasDueTest());
  m_Estimator.RunDueTest();
  EXPECT_TRUE(m_Estimator.sent.empty());

  for (int round = 0; round < 20; ++round)
  {
    m_Estimator.Start();
    EXPECT_TRUE(m_Estimator.IsStarted());
    EXPECT_LE(m_Estimator.GetTimeUntilNextTest(), 100u); // the round trip within 100 ms
    m_Now += 100;
    EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), 0u);
    EXPECT_TRUE(m_Estimator.HasDueTest());
    m_Now += 900; // the capacity test within 1000 ms
    m_Estimator.sent.clear();
    EXPECT_EQ(RunDueTests(), 2);
    EXPECT_EQ(m_Estimator.sent.size(), 11u); // a train of 10 and one ping
    EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);
    m_Estimator.Stop();
    EXPECT_FALSE(m_Estimator.IsStarted());
  }
}

TEST_F(BandwidthEstimatorTest, NothingRunsBeforeStartOrAfterStop)
{
  // An answer schedules its test even before the start: it comes due, but does not run.
  EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(2, true, 1)));
  m_Now += 1000;
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), 0u);
  EXPECT_FALSE(m_Estimator.HasDueTest());
  m_Estimator.RunDueTest();
  EXPECT_TRUE(m_Estimator.sent.empty());

  m_Estimator.Start();
  m_Estimator.Stop();
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);
  m_Now += 1000;
  EXPECT_FALSE(m_Estimator.HasDueTest());
  m_Estimator.RunDueTest();
  EXPECT_TRUE(m_Estimator.sent.empty());

  // A new start schedules every test afresh.
  m_Estimator.Start();
  m_Now += 1000;
  EXPECT_EQ(RunDueTests(), 2);
}

TEST_F(BandwidthEstimatorTest, KeepsTheFirstTestOfAType)
{
  kxdadivor::IBandwidthTest& first = m_Estimator.FindTest(2);
  m_Estimator.AddTest(std::make_unique<kxdadivor::CRoundTripTimeTest>(&m_Estimator, Timers()));
  EXPECT_EQ(&m_Estimator.FindTest(2), &first);
  EXPECT_NE(&m_Estimator.FindTest(1), &first);
  try
  {
    m_Estimator.FindTest(3);
    ADD_FAILURE() << "no exception";
  }
  catch (const kxdadivor::BandwidthEstimatorException& exception)
  {
    EXPECT_STREQ(exception.what(), "test not found");
  }
}

TEST_F(BandwidthEstimatorTest, MalformedPacketsReachNoTest)
{
  struct Case
  {
    const char* name;
    uint32_t payloadSize;
    uint16_t headerLength;
    bool reaches;
  };
  const Case cases[] = {
      {"31 bytes", 31, 32, false},   {"header of 31", 32, 31, false}, {"header longer than the payload", 32, 40, false},
      {"header of 0", 32, 0, false}, {"plain header", 32, 32, true},  {"longer header, all there", 40, 40, true},
  };
  for (const Case& c : cases)
  {
    m_Estimator.sent.clear();
    // A round-trip ping, which is answered at once when it reaches its test.
    kxhelper::CCommand ping = TestPacket(2, false, 9, 0, 0, 40);
    kxhelper::LittleEndian::WriteU16(ping.GetData(), c.headerLength);
    ping.length = c.payloadSize;
    EXPECT_FALSE(m_Estimator.ProcessTestPacket(ping)) << c.name;
    EXPECT_EQ(m_Estimator.sent.size(), c.reaches ? 1u : 0u) << c.name;
  }
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(kxhelper::CCommand(kxhelper::CMD_BANDWIDTH_TEST)));
  EXPECT_TRUE(m_Estimator.results.empty());
}

TEST_F(BandwidthEstimatorTest, PacketForAnUnknownTestIsLoggedAndCountsNoResult)
{
  zeliotest::LogCapture capture;
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(3, false)));
  EXPECT_TRUE(m_Estimator.ProcessTestPacket(TestPacket(3, true)));
  const std::wstring line = L"CBandwidthEstimator::ProcessTestPacket:  exception: test not found";
  EXPECT_EQ(capture.Texts(), (std::vector<std::wstring>{line, line}));
  EXPECT_EQ(capture.Lines()[0].loggerIndex, 5); // level 300
  EXPECT_TRUE(m_Estimator.results.empty());
  EXPECT_TRUE(m_Estimator.sent.empty());
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);
}

TEST_F(BandwidthEstimatorTest, AnswersRescheduleByQualityRequestsDoNot)
{
  m_Estimator.Start();
  m_Now += 1000;
  RunDueTests();
  ASSERT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);

  // A request of the peer changes no schedule.
  EXPECT_FALSE(m_Estimator.ProcessTestPacket(TestPacket(2, false, 5)));
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);

  // The round-trip test: 500 ms up to two samples, 6 s from three, 30 s from six.
  const uint32_t expectedBase[] = {500, 500, 6000, 6000, 6000, 30000, 30000};
  for (uint32_t base : expectedBase)
  {
    AnswerPing(20);
    const uint32_t wait = m_Estimator.GetTimeUntilNextTest();
    EXPECT_GE(wait, base);
    EXPECT_LE(wait, base + base / 5);
    m_Now += wait;
    m_Estimator.sent.clear();
    RunDueTests();
    ASSERT_EQ(m_Estimator.sent.size(), 1u);
  }
  EXPECT_EQ(m_Estimator.results.back().testType, 2u);
  EXPECT_EQ(m_Estimator.results.back().quality, 3);
  EXPECT_EQ(m_Estimator.results.back().value, 20000u);
}

TEST_F(BandwidthEstimatorTest, RepeatedAnswersKeepOneRunPerTest)
{
  m_Estimator.Start();
  m_Now += 1000;
  RunDueTests();
  for (int i = 0; i < 100; ++i)
    AnswerPing(0);
  for (int i = 0; i < 100; ++i)
    m_Estimator.ProcessTestPacket(TestPacket(1, true, 0, 100000));
  EXPECT_EQ(m_Estimator.results.size(), 200u);

  m_Now += 10000;
  m_Estimator.sent.clear();
  EXPECT_EQ(RunDueTests(), 2);
  EXPECT_EQ(m_Estimator.sent.size(), 21u); // one train of 20, one ping
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), CBandwidthEstimator::NoTestScheduled);
}

TEST_F(BandwidthEstimatorTest, DueTimesWrapWithTheTickCount)
{
  m_Now = 0xFFFFFF00;
  m_Estimator.Start();
  EXPECT_LE(m_Estimator.GetTimeUntilNextTest(), 100u);
  m_Now += 1000; // past the wrap
  EXPECT_EQ(m_Estimator.GetTimeUntilNextTest(), 0u);
  EXPECT_EQ(RunDueTests(), 2);
  AnswerPing(10);
  const uint32_t wait = m_Estimator.GetTimeUntilNextTest();
  EXPECT_GE(wait, 500u);
  EXPECT_LE(wait, 600u);
}

} // namespace DadiVorTests
