// The pinger and the receiver on the manual clock: their run clocks and the pinger's timers all
// follow it, so every time in a run is exact.
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiver.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPinger.h"
#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DadiVorTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using kxdadivor::NetQualityPingData;

class NetQualityPingerTest : public testing::Test
{
protected:
  struct SentRequest
  {
    long at; // ms on the manual clock
    NetQualityPingData::Request request;
  };

  NetQualityPingerTest()
  {
    m_Pinger = boost::make_shared<kxdadivor::NetQualityPinger>(
        std::make_unique<FakeMicroTimer>([this]() { return MicrosecondsOf(m_Clock)() + m_ClockShift; }),
        std::make_unique<kxasyncwrapper::RecurringTimerFactory>(m_Clock));
    m_Pinger->SetRequestCallback([this](const NetQualityPingData::Request& request) {
      m_Requests.push_back(SentRequest{Elapsed(), request});
    });
  }

  long Elapsed() const
  {
    return static_cast<long>(
        (m_Clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
  }

  void Start(uint32_t count, long intervalMs)
  {
    m_Pinger->StartPinging([this](const NetQualityPingData::Result& result) { m_Results.push_back(result); }, count,
                           milliseconds(intervalMs));
  }

  uint32_t RunID() const { return m_Requests.back().request.testRunID; }

  // The receiver's answer to ping `sequence`, arriving at the pinger now.
  void Respond(uint32_t sequence, uint32_t receivedCount, uint32_t receivedAt = 0, uint32_t jitter = 0)
  {
    m_Pinger->ReceiveResponseData(NetQualityPingData::Response{RunID(), sequence, receivedAt, receivedCount, jitter});
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  int64_t m_ClockShift = 0;
  boost::shared_ptr<kxdadivor::NetQualityPinger> m_Pinger;
  std::vector<SentRequest> m_Requests;
  std::vector<NetQualityPingData::Result> m_Results;
};

TEST_F(NetQualityPingerTest, ACountOfZeroDoesNothing)
{
  Start(0, 200);
  EXPECT_TRUE(m_Requests.empty());
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
}

TEST_F(NetQualityPingerTest, WarmUpAtOnceFirstPingAfterASecondReportThreeSecondsAfterTheLast)
{
  zeliotest::LogCapture capture;
  Start(3, 200);
  ASSERT_EQ(m_Requests.size(), 1u);
  EXPECT_EQ(m_Requests[0].at, 0);
  EXPECT_EQ(m_Requests[0].request.testRunID, 0u);
  EXPECT_EQ(m_Requests[0].request.sequenceNumber, 0u);
  EXPECT_EQ(m_Requests[0].request.sendAt, 0u);

  m_Clock->Advance(seconds(2));
  ASSERT_EQ(m_Requests.size(), 4u);
  for (uint32_t i = 1; i <= 3; ++i)
  {
    EXPECT_EQ(m_Requests[i].at, 800 + 200 * long(i));
    EXPECT_EQ(m_Requests[i].request.sequenceNumber, i);
    EXPECT_EQ(m_Requests[i].request.sendAt, 200 * (i - 1));
    EXPECT_EQ(m_Requests[i].request.testRunID, m_Requests[1].request.testRunID);
  }

  // No answer at all: the final timer reports 3 s after the last ping.
  m_Clock->Advance(milliseconds(4399 - 2000));
  EXPECT_TRUE(m_Results.empty());
  m_Clock->Advance(milliseconds(1));
  ASSERT_EQ(m_Results.size(), 1u);
  EXPECT_EQ(m_Results[0].averageRtt, 0u);
  EXPECT_EQ(m_Results[0].medianRtt, 0u);
  EXPECT_DOUBLE_EQ(m_Results[0].lossToReceiverPercent, 100.0);
  EXPECT_DOUBLE_EQ(m_Results[0].lossOfResponsesPercent, 0.0);
  EXPECT_EQ(m_Results[0].receiverJitter, 0u);
  EXPECT_EQ(m_Results[0].senderJitter, 0u);

  // Idle again: nothing more is sent, late answers are refused.
  m_Clock->Advance(seconds(10));
  EXPECT_EQ(m_Requests.size(), 4u);
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
  Respond(3, 3);
  EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{L"NetQualityPinger::ReceiveResponseData: testRunID mismatch!"});
  EXPECT_EQ(m_Results.size(), 1u);
}

TEST_F(NetQualityPingerTest, ReportsOnTheLastAnswerWithRoundTripsAndJitter)
{
  Start(3, 200);
  const uint32_t roundTrips[] = {30, 50, 10};
  for (uint32_t i = 1; i <= 3; ++i)
  {
    m_Clock->Advance(milliseconds(i == 1 ? 1000 : 200) - milliseconds(i == 1 ? 0 : roundTrips[i - 2]));
    const uint32_t sendAt = m_Requests.back().request.sendAt;
    m_Clock->Advance(milliseconds(roundTrips[i - 1]));
    // The receiver's clock runs 10 ms behind the pinger's send times.
    Respond(i, i, sendAt + 10, 4 + i);
  }
  ASSERT_EQ(m_Results.size(), 1u);
  const NetQualityPingData::Result& result = m_Results[0];
  EXPECT_EQ(result.averageRtt, 30u);
  EXPECT_EQ(result.medianRtt, 10u); // the P-square median of three: the third in arrival order
  EXPECT_DOUBLE_EQ(result.lossToReceiverPercent, 0.0);
  EXPECT_DOUBLE_EQ(result.lossOfResponsesPercent, 0.0);
  EXPECT_EQ(result.receiverJitter, 7u);
  // Delays back (arrival - receivedAt) 20, 40, 0 ms: standard deviation 16.3.
  EXPECT_EQ(result.senderJitter, 16u);
  m_Clock->Advance(seconds(5));
  EXPECT_EQ(m_Results.size(), 1u);
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
}

TEST_F(NetQualityPingerTest, LossInEachDirection)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> answers; // sequence number, received count
    double lossToReceiver;
    double lossOfResponses;
  };
  const Case cases[] = {
      {"all", {{1, 1}, {2, 2}, {3, 3}}, 0.0, 0.0},
      {"the second answer lost", {{1, 1}, {3, 3}}, 0.0, 100.0 / 3},
      {"the second request lost", {{1, 1}, {3, 2}}, 100.0 / 3, 0.0},
      {"only the first", {{1, 1}}, 200.0 / 3, 0.0},
      // Answers that overtook each other leave the last received count below the accepted ones.
      {"overtaken, the last lost", {{2, 2}, {1, 1}}, 200.0 / 3, 0.0},
  };
  for (const Case& c : cases)
  {
    m_Results.clear();
    Start(3, 200);
    m_Clock->Advance(milliseconds(1400));
    for (const auto& answer : c.answers)
      Respond(answer.first, answer.second);
    m_Clock->Advance(seconds(3));
    ASSERT_EQ(m_Results.size(), 1u) << c.name;
    EXPECT_NEAR(m_Results[0].lossToReceiverPercent, c.lossToReceiver, 1e-9) << c.name;
    EXPECT_NEAR(m_Results[0].lossOfResponsesPercent, c.lossOfResponses, 1e-9) << c.name;
  }
}

TEST_F(NetQualityPingerTest, RefusesAnswersThatDoNotFitTheRun)
{
  zeliotest::LogCapture capture;
  Start(3, 200);
  m_Clock->Advance(milliseconds(1400));
  const uint32_t run = RunID();
  struct Case
  {
    NetQualityPingData::Response response;
    std::wstring log;
  };
  const Case cases[] = {
      {{run + 1, 1, 0, 1, 0}, L"NetQualityPinger::ReceiveResponseData: testRunID mismatch!"},
      {{run, 0, 0, 1, 0}, L"NetQualityPinger::ReceiveResponseData: received seqnr 0 but current is 3"},
      {{run, 4, 0, 1, 0}, L"NetQualityPinger::ReceiveResponseData: received seqnr 4 but current is 3"},
      {{run, 1, 0, 2, 0},
       L"NetQualityPinger::ReceiveResponseData: inconsistent response, receivedCount 2 > responseToSequenceNumber 1"},
      {{run, 1, 0, 0, 0},
       L"NetQualityPinger::ReceiveResponseData: inconsistent response, receivedCount 0 > responseToSequenceNumber 1"},
      {{0, 1, 0, 1, 0}, L""}, // run id 0 is checked like the current run: accepted
      {{run, 1, 0, 1, 0}, L"NetQualityPinger::ReceiveResponseData: received duplicate response 1"},
  };
  for (const Case& c : cases)
  {
    capture.Clear();
    m_Pinger->ReceiveResponseData(c.response);
    EXPECT_EQ(capture.Texts(), c.log.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.log});
    if (!c.log.empty())
    {
      EXPECT_EQ(capture.Lines()[0].loggerIndex, 4); // level 200
    }
  }
  // A run clock that went back behind the ping's send time.
  m_ClockShift = -300000;
  capture.Clear();
  Respond(3, 3);
  EXPECT_EQ(capture.Texts(),
            std::vector<std::wstring>{
                L"NetQualityPinger::ReceiveResponseData: inconsistent time, receivedAt 100 < sendAt 400"});

  m_Clock->Advance(seconds(3));
  ASSERT_EQ(m_Results.size(), 1u);
  EXPECT_NEAR(m_Results[0].lossToReceiverPercent, 200.0 / 3, 1e-9); // one answer accepted
}

TEST_F(NetQualityPingerTest, DestroyedMidRunSendsAndReportsNothingMore)
{
  Start(5, 200);
  m_Clock->Advance(milliseconds(1200));
  ASSERT_EQ(m_Requests.size(), 3u);
  m_Pinger.reset();
  m_Clock->Advance(seconds(10));
  EXPECT_EQ(m_Requests.size(), 3u);
  EXPECT_TRUE(m_Results.empty());
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
}

class NetQualityPingReceiverTest : public testing::Test
{
protected:
  NetQualityPingReceiverTest()
  {
    m_Receiver.SetResponseCallback(
        [this](const NetQualityPingData::Response& response) { m_Responses.push_back(response); });
  }

  void Receive(uint32_t run, uint32_t sequence, uint32_t sendAt = 0)
  {
    m_Receiver.ReceiveRequestData(NetQualityPingData::Request{run, sequence, sendAt});
  }

  int64_t m_Micros = 1000000;
  kxdadivor::NetQualityPingReceiver m_Receiver{std::make_unique<FakeMicroTimer>([this]() { return m_Micros; })};
  std::vector<NetQualityPingData::Response> m_Responses;
};

TEST_F(NetQualityPingReceiverTest, CountsAndTimesEachRunFromItsFirstRequest)
{
  Receive(7, 1, 0);
  m_Micros += 200000;
  Receive(7, 2, 200);
  m_Micros += 30000;
  Receive(9, 1, 0);
  m_Micros += 5000;
  Receive(0, 2, 5); // a run id of 0 counts into the current run unless it is the first ping
  Receive(0, 1, 0);
  ASSERT_EQ(m_Responses.size(), 5u);
  const uint32_t expected[][5] = {
      // testRunID, responseToSequenceNumber, receivedAt, receivedCount, jitter
      {7, 1, 0, 1, 0}, {7, 2, 200, 2, 0}, {9, 1, 0, 1, 0}, {0, 2, 5, 2, 0}, {0, 1, 0, 1, 0},
  };
  for (size_t i = 0; i < m_Responses.size(); ++i)
  {
    EXPECT_EQ(m_Responses[i].testRunID, expected[i][0]) << i;
    EXPECT_EQ(m_Responses[i].responseToSequenceNumber, expected[i][1]) << i;
    EXPECT_EQ(m_Responses[i].receivedAt, expected[i][2]) << i;
    EXPECT_EQ(m_Responses[i].receivedCount, expected[i][3]) << i;
    EXPECT_EQ(m_Responses[i].jitter, expected[i][4]) << i;
  }
}

TEST_F(NetQualityPingReceiverTest, JitterIsTheDeviationOfSignedDelays)
{
  // The second ping arrives 10 ms sooner after the first than it was sent: delays 0 and -10.
  Receive(5, 1, 0);
  m_Micros += 190000;
  Receive(5, 2, 200);
  EXPECT_EQ(m_Responses.back().receivedAt, 190u);
  EXPECT_EQ(m_Responses.back().jitter, 5u);
  // Duplicates and reordered requests are answered like any other.
  Receive(5, 2, 200);
  Receive(5, 1, 0);
  EXPECT_EQ(m_Responses.size(), 4u);
  EXPECT_EQ(m_Responses.back().receivedCount, 4u);
}

TEST_F(NetQualityPingReceiverTest, RefusesSequenceNumberZeroAndNeedsACallback)
{
  zeliotest::LogCapture capture;
  Receive(5, 0);
  EXPECT_TRUE(m_Responses.empty());
  EXPECT_EQ(capture.Texts(),
            std::vector<std::wstring>{L"NetQualityPingReceiver::ReceiveRequestData: received invalid seqnr 0"});
  EXPECT_EQ(capture.Lines()[0].loggerIndex, 2); // level 70

  kxdadivor::NetQualityPingReceiver silent(std::make_unique<FakeMicroTimer>([this]() { return m_Micros; }));
  silent.ReceiveRequestData(NetQualityPingData::Request{5, 1, 0});
}

} // namespace DadiVorTests
