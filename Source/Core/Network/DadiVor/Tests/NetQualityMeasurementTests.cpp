// Measurements on the wire: the BCommand form of the ping records, the checks of received
// commands, and a pinging and an answering measurement talking over a simulated link.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityMeasurement.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityMeasurementFactory.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"
#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace DadiVorTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using kxdadivor::NetQualityPingData;
namespace Commands = kxdadivor::NetQualityPingCommands;

std::vector<unsigned char> PayloadOf(const kxhelper::CCommand& command)
{
  return std::vector<unsigned char>(command.GetData(), command.GetData() + command.length);
}

kxhelper::CCommand PingCommand(const kxhelper::BCommand& command, bool trailingByte = false)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  std::vector<unsigned char> payload(bytes.get<1>().get(), bytes.get<1>().get() + bytes.get<0>());
  if (trailingByte)
    payload.push_back(0);
  return kxhelper::CCommand(kxhelper::CMD_NET_QUALITY_PING, payload.data(), payload.size());
}

TEST(NetQualityPingCommands, RecordsTravelAsClass102BCommandsInANetQualityPing)
{
  std::vector<kxhelper::CCommand> sent;
  const kxdadivor::BCommandSendFunction send =
      kxdadivor::MakeBCommandCallback([&sent](const kxhelper::CCommand& command) { sent.push_back(command); });
  send(Commands::ToBCommand(NetQualityPingData::Request{77, 3, 400}));
  send(Commands::ToBCommand(NetQualityPingData::Response{77, 3, 410, 2, 0xFFFFFFFF}));
  ASSERT_EQ(sent.size(), 2u);

  // Built independently: type, class in 254, 4-byte little-endian values.
  kxhelper::BCommand request(1, 102, nullptr);
  request.AddParamInt(1, 3);
  request.AddParamInt(2, 400);
  request.AddParamInt(3, 77);
  EXPECT_EQ(sent[0].type, kxhelper::CMD_NET_QUALITY_PING);
  EXPECT_EQ(PayloadOf(sent[0]), PayloadOf(PingCommand(request)));
  const std::vector<unsigned char> head = {1, 4, 1, 4, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), PayloadOf(sent[0]).begin()));

  kxhelper::BCommand response(2, 102, nullptr);
  for (auto [id, value] : {std::pair<uint8_t, int32_t>{1, 3}, {2, 410}, {3, 2}, {4, -1}, {5, 77}})
    response.AddParamInt(id, value);
  EXPECT_EQ(PayloadOf(sent[1]), PayloadOf(PingCommand(response)));

  kxhelper::BCommand parsed;
  parsed.DeserializeFromByteArray(kxhelper::MakeByteArrayTuple(PayloadOf(sent[1])));
  const NetQualityPingData::Response read = Commands::ReadResponse(parsed);
  EXPECT_EQ(read.testRunID, 77u);
  EXPECT_EQ(read.responseToSequenceNumber, 3u);
  EXPECT_EQ(read.receivedAt, 410u);
  EXPECT_EQ(read.receivedCount, 2u);
  EXPECT_EQ(read.jitter, 0xFFFFFFFFu);
}

TEST(NetQualityPingCommands, AParameterOfAnotherSizeReadsAsZero)
{
  kxhelper::BCommand request(1, 102, nullptr);
  request.AddParamInt(1, 3);
  request.AddParamShort(2, 400);
  request.AddParamINT64(3, 77);
  const NetQualityPingData::Request read = Commands::ReadRequest(request);
  EXPECT_EQ(read.sequenceNumber, 3u);
  EXPECT_EQ(read.sendAt, 0u);
  EXPECT_EQ(read.testRunID, 0u);
}

class NetQualityMeasurementTest : public testing::Test
{
protected:
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  kxdadivor::NetQualityMeasurementFactory m_Factory{m_Clock, FakeMicroTimer::Source(MicrosecondsOf(m_Clock))};
  std::vector<kxhelper::CCommand> m_PingerSent;
  std::vector<kxhelper::CCommand> m_ReceiverSent;
  std::vector<NetQualityPingData::Result> m_Results;
};

TEST_F(NetQualityMeasurementTest, BadCommandsAreLoggedAndDropped)
{
  zeliotest::LogCapture capture;
  const std::unique_ptr<kxdadivor::INetQualityMeasurement> receiver = m_Factory.CreateReceiverMeasurement(
      [this](const kxhelper::CCommand& command) { m_ReceiverSent.push_back(command); });
  const std::unique_ptr<kxdadivor::INetQualityMeasurement> pinger = m_Factory.CreatePingerMeasurement(
      [this](const NetQualityPingData::Result& result) { m_Results.push_back(result); }, 3, milliseconds(100),
      [this](const kxhelper::CCommand& command) { m_PingerSent.push_back(command); });
  ASSERT_EQ(m_PingerSent.size(), 1u); // the warm-up request

  const kxhelper::BCommand request = Commands::ToBCommand(NetQualityPingData::Request{5, 1, 0});
  const kxhelper::BCommand response = Commands::ToBCommand(NetQualityPingData::Response{5, 1, 0, 1, 0});
  kxhelper::BCommand otherClass(1, 4, nullptr);
  otherClass.AddParamInt(1, 1);
  struct Case
  {
    const char* name;
    kxdadivor::INetQualityMeasurement* to;
    kxhelper::CCommand command;
    std::wstring log;
  };
  const Case cases[] = {
      {"trailing byte", receiver.get(), PingCommand(request, true),
       L"NetQualityMeasurement::ReceiveCCommand: couldn't deserialize BCommand!"},
      {"cut short", receiver.get(), kxhelper::CCommand(14, PayloadOf(PingCommand(request)).data(), 10),
       L"NetQualityMeasurement::ReceiveCCommand: couldn't deserialize BCommand!"},
      {"empty", receiver.get(), kxhelper::CCommand(14), L"NetQualityMeasurement::ReceiveCCommand: invalid CC=0"},
      {"class 4", receiver.get(), PingCommand(otherClass), L"NetQualityMeasurement::ReceiveCCommand: invalid CC=4"},
      {"response at the receiver", receiver.get(), PingCommand(response),
       L"NetQualityMeasurement::ReceiveCCommand: unhandled BCommand CC=102 CT=2"},
      {"request at the pinger", pinger.get(), PingCommand(request),
       L"NetQualityMeasurement::ReceiveCCommand: unhandled BCommand CC=102 CT=1"},
  };
  for (const Case& c : cases)
  {
    capture.Clear();
    c.to->ReceiveCCommand(c.command);
    EXPECT_EQ(capture.Texts(), std::vector<std::wstring>{c.log}) << c.name;
    EXPECT_EQ(capture.Lines().at(0).loggerIndex, 4) << c.name; // level 200
  }
  EXPECT_TRUE(m_ReceiverSent.empty());
  EXPECT_EQ(m_PingerSent.size(), 1u);
  EXPECT_TRUE(m_Results.empty());

  // The warm-up request: all three values 0; the receiver refuses it without an answer.
  const kxhelper::BCommand warmUp =
      kxhelper::BCommand::FromByteArray(kxhelper::MakeByteArrayTuple(PayloadOf(m_PingerSent[0])));
  EXPECT_EQ(warmUp, Commands::ToBCommand(NetQualityPingData::Request{}));
  receiver->ReceiveCCommand(m_PingerSent[0]);
  EXPECT_TRUE(m_ReceiverSent.empty());
}

// One direction of a simulated link with a fixed delay; a set of sequence numbers is lost.
class PingLink
{
public:
  PingLink(boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock, long delayMs)
    : m_Clock(std::move(clock))
    , m_Delay(milliseconds(delayMs))
  {
  }

  std::function<void(const kxhelper::CCommand&)> To(std::unique_ptr<kxdadivor::INetQualityMeasurement>& target)
  {
    return [this, &target](const kxhelper::CCommand& command) {
      const kxhelper::BCommand ping =
          kxhelper::BCommand::FromByteArray(kxhelper::MakeByteArrayTuple(PayloadOf(command)));
      if (lost.count(static_cast<uint32_t>(ping.GetParamInt(1).second)) != 0)
        return;
      m_InFlight.push_back(m_Clock->CreateTimer());
      m_InFlight.back()->ExpiresFromNow(m_Delay);
      m_InFlight.back()->AsyncWait([command, &target](const boost::system::error_code& error) {
        if (!error && target)
          target->ReceiveCCommand(command);
      });
    };
  }

  std::set<uint32_t> lost;

private:
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock;
  boost::posix_time::time_duration m_Delay;
  std::list<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>> m_InFlight;
};

TEST_F(NetQualityMeasurementTest, APingerAndAReceiverMeasureTheLink)
{
  struct Case
  {
    const char* name;
    std::set<uint32_t> lostRequests;
    std::set<uint32_t> lostResponses;
    double lossToReceiver;
    double lossOfResponses;
    long reportedAt; // ms
  };
  const Case cases[] = {
      {"no loss", {}, {}, 0, 0, 1000 + 400 + 50},
      {"request 2 lost", {2}, {}, 20, 0, 1000 + 400 + 50},
      {"response 4 lost", {}, {4}, 0, 20, 1000 + 400 + 50},
      {"last request lost", {5}, {}, 20, 0, 1000 + 400 + 3000},
  };
  for (const Case& c : cases)
  {
    m_Results.clear();
    const long start = static_cast<long>(
        (m_Clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
    long reportedAt = -1;
    PingLink toReceiver(m_Clock, 25);
    PingLink toPinger(m_Clock, 25);
    toReceiver.lost = c.lostRequests;
    toPinger.lost = c.lostResponses;
    std::unique_ptr<kxdadivor::INetQualityMeasurement> pinger;
    std::unique_ptr<kxdadivor::INetQualityMeasurement> receiver =
        m_Factory.CreateReceiverMeasurement(toPinger.To(pinger));
    pinger = m_Factory.CreatePingerMeasurement(
        [&](const NetQualityPingData::Result& result) {
          m_Results.push_back(result);
          reportedAt =
              static_cast<long>(
                  (m_Clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds()) -
              start;
          pinger.reset(); // the user ends the measurement from its own result callback
        },
        5, milliseconds(100), toReceiver.To(receiver));
    m_Clock->Advance(seconds(10));

    ASSERT_EQ(m_Results.size(), 1u) << c.name;
    EXPECT_EQ(pinger, nullptr) << c.name;
    EXPECT_EQ(reportedAt, c.reportedAt) << c.name;
    EXPECT_EQ(m_Results[0].averageRtt, 50u) << c.name;
    EXPECT_EQ(m_Results[0].medianRtt, 50u) << c.name;
    EXPECT_NEAR(m_Results[0].lossToReceiverPercent, c.lossToReceiver, 1e-9) << c.name;
    EXPECT_NEAR(m_Results[0].lossOfResponsesPercent, c.lossOfResponses, 1e-9) << c.name;
    EXPECT_EQ(m_Results[0].receiverJitter, 0u) << c.name;
    EXPECT_EQ(m_Results[0].senderJitter, 0u) << c.name;
  }
}

TEST(NetQualityMeasurement, TheDefaultFactoryMeasuresOnTheIOServiceWithTheWallClock)
{
  // One ping, answered at once: the result comes about a second after the start.
  std::mutex mutex;
  std::vector<NetQualityPingData::Result> results;
  kxdadivor::NetQualityMeasurementFactory factory;
  std::unique_ptr<kxdadivor::INetQualityMeasurement> pinger;
  std::unique_ptr<kxdadivor::INetQualityMeasurement> receiver =
      factory.CreateReceiverMeasurement([&](const kxhelper::CCommand& response) {
        std::lock_guard<std::mutex> lock(mutex);
        if (pinger)
          pinger->ReceiveCCommand(response);
      });
  std::unique_lock<std::mutex> lock(mutex);
  pinger = factory.CreatePingerMeasurement(
      [&](const NetQualityPingData::Result& result) { results.push_back(result); }, 1, milliseconds(10),
      [&](const kxhelper::CCommand& request) { receiver->ReceiveCCommand(request); });
  lock.unlock();
  EXPECT_TRUE(zeliotest::WaitUntil([&]() {
    std::lock_guard<std::mutex> guard(mutex);
    return !results.empty();
  }));
  lock.lock();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_DOUBLE_EQ(results[0].lossToReceiverPercent, 0.0);
  EXPECT_DOUBLE_EQ(results[0].lossOfResponsesPercent, 0.0);
  EXPECT_LT(results[0].averageRtt, 1000u);
  pinger.reset();
}

} // namespace DadiVorTests
