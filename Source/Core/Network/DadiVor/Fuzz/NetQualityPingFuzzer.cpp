// CMD_NET_QUALITY_PING commands come from the peer of a measurement. The input is cut into
// commands (two length bytes each, then the payload) that go both to an answering measurement
// and to a pinging one whose pings and final report are driven by the input instead of timers.
// Checks that answers are ping responses, and that a reported result stays in range.
#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimerFactory.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Fuzz/ScriptTimer.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityMeasurement.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiver.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiverBCommand.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPinger.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingerBCommand.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace NetQualityPingFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Timers that fire only when the script says so.
class ScriptRecurringTimer : public kxasyncwrapper::IRecurringTimer
{
public:
  explicit ScriptRecurringTimer(std::function<void()> handler)
    : handler(std::move(handler))
  {
  }
  void Start() override {}
  void StopAndRunHandler() override { Stop(); }
  void Stop() override { stopped = true; }
  void SetInterval(const boost::posix_time::time_duration&) override {}
  boost::posix_time::time_duration GetInterval() override { return boost::posix_time::time_duration(); }
  void SetStopHandler(std::function<void()>) override {}

  std::function<void()> handler;
  bool stopped = false;
};

class ScriptTimerFactory : public kxasyncwrapper::IRecurringTimerFactory
{
public:
  explicit ScriptTimerFactory(std::vector<boost::shared_ptr<ScriptRecurringTimer>>& timers)
    : m_Timers(timers)
  {
  }

  kxstd::nn<boost::shared_ptr<kxasyncwrapper::IRecurringTimer>>
  CreateTimer(std::function<void()> handler, const boost::posix_time::time_duration&, bool, bool, bool) override
  {
    m_Timers.push_back(boost::make_shared<ScriptRecurringTimer>(std::move(handler)));
    return kxstd::nn<boost::shared_ptr<kxasyncwrapper::IRecurringTimer>>(m_Timers.back());
  }

private:
  std::vector<boost::shared_ptr<ScriptRecurringTimer>>& m_Timers;
};

void CheckResult(const kxdadivor::NetQualityPingData::Result& result)
{
  Check(result.lossToReceiverPercent >= 0.0 && result.lossToReceiverPercent <= 100.0);
  Check(result.lossOfResponsesPercent >= 0.0 && result.lossOfResponsesPercent <= 100.0);
}

} // namespace NetQualityPingFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace NetQualityPingFuzzerDetail;
  int64_t micros = 1000000;
  std::vector<boost::shared_ptr<ScriptRecurringTimer>> timers;
  int results = 0;
  size_t answers = 0;

  const kxdadivor::BCommandSendFunction answer = [&answers](const kxhelper::BCommand& command) {
    Check(command.GetCommandClass() == 102 && command.GetCommandType() == 2);
    ++answers;
  };
  kxdadivor::NetQualityMeasurement receiver(std::make_unique<kxdadivor::NetQualityPingReceiverBCommand>(
      answer,
      std::make_unique<kxdadivor::NetQualityPingReceiver>(std::make_unique<kxdadivorfuzz::ScriptTimer>(micros))));

  const auto pinger = boost::make_shared<kxdadivor::NetQualityPinger>(
      std::make_unique<kxdadivorfuzz::ScriptTimer>(micros), std::make_unique<ScriptTimerFactory>(timers));
  auto adapter = std::make_unique<kxdadivor::NetQualityPingerBCommand>(
      kxdadivor::MakeBCommandCallback(
          [](const kxhelper::CCommand& command) { Check(command.type == kxhelper::CMD_NET_QUALITY_PING); }),
      kxstd::nn<boost::shared_ptr<kxdadivor::INetQualityPinger>>(pinger));
  const uint32_t count = size > 0 ? 1 + data[0] % 8 : 3;
  adapter->StartPinging(
      [&results](const kxdadivor::NetQualityPingData::Result& result) {
        CheckResult(result);
        ++results;
      },
      count, boost::posix_time::milliseconds(100));
  kxdadivor::NetQualityMeasurement pinging(std::move(adapter));

  size_t position = size > 0 ? 1 : 0;
  while (position < size)
  {
    // A tick of the latest timer before each command, when the length's top bit says so.
    const size_t length = position + 1 < size ? (size_t(data[position]) << 8 | data[position + 1]) : 0;
    position += 2;
    if ((length & 0x8000) != 0 && !timers.empty() && !timers.back()->stopped)
    {
      micros += 37000;
      timers.back()->handler();
    }
    const size_t available = position < size ? std::min(length & 0x7FFF, size - position) : 0;
    const kxhelper::CCommand command(kxhelper::CMD_NET_QUALITY_PING, data + position, available);
    position += available;
    const size_t before = answers;
    receiver.ReceiveCCommand(command);
    Check(answers - before <= 1);
    pinging.ReceiveCCommand(command);
    micros += 1000;
  }
  for (const auto& timer : timers)
    if (!timer->stopped && timer->handler)
      timer->handler();
  Check(results <= 1);
  return 0;
}
