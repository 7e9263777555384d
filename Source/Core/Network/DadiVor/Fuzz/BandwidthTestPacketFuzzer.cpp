// CMD_BANDWIDTH_TEST packets come from the peer of every carrier. The input is a script of
// steps for one estimator with both tests registered: a packet (one length byte, then that many
// payload bytes), a start, a stop, or time passing followed by the due tests. Checks that every
// packet sent is a well-formed test packet, that results stay in range and that peer packets
// cannot make the schedule run more tests than are registered.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"
#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"
#include "Core/Network/DadiVor/BandwidthTest/CCapacityTest.h"
#include "Core/Network/DadiVor/BandwidthTest/CRoundTripTimeTest.h"
#include "Core/Network/DadiVor/Fuzz/ScriptTimer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace BandwidthTestPacketFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class ScriptEstimator : public kxdadivor::CBandwidthEstimator
{
public:
  explicit ScriptEstimator(const uint32_t& now)
    : CBandwidthEstimator([&now]() { return now; })
  {
  }

  void SendCommand(const kxhelper::CCommand& command) override
  {
    Check(command.type == kxhelper::CMD_BANDWIDTH_TEST);
    const auto header = kxdadivor::BandwidthTestHeader::Read(command.GetData(), command.GetAllocatedSize());
    Check(header && header->headerLength == 32 && (header->testType == 1 || header->testType == 2));
    ++sent;
  }

  void SendCommands(const std::vector<kxhelper::CCommand>& commands) override
  {
    Check(commands.size() == 10 || commands.size() == 20);
    for (const kxhelper::CCommand& command : commands)
      SendCommand(command);
  }

  void ReportResult(kxdadivor::BandwidthTestResult result) override
  {
    Check(result.testType == 1 || result.testType == 2);
    Check(result.quality == -2 || (result.quality >= 0 && result.quality <= 3));
    Check((result.quality == 0) == (result.value == 0) || result.quality == -2);
  }

  size_t sent = 0;
};

} // namespace BandwidthTestPacketFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace BandwidthTestPacketFuzzerDetail;
  uint32_t now = 1000;
  int64_t micros = 1000000;
  ScriptEstimator estimator(now);
  const kxdadivor::MicroTimerSource timers = [&micros]() {
    return std::make_unique<kxdadivorfuzz::ScriptTimer>(micros, true);
  };
  estimator.AddTest(std::make_unique<kxdadivor::CCapacityTest>(&estimator, 64, 5, timers));
  estimator.AddTest(std::make_unique<kxdadivor::CRoundTripTimeTest>(&estimator, timers));

  size_t position = 0;
  while (position < size)
  {
    const uint8_t step = data[position++];
    micros += step;
    switch (step % 4)
    {
    case 0:
    {
      const size_t length = position < size ? data[position++] : 0;
      const size_t available = std::min(length, size - position);
      const kxhelper::CCommand packet(kxhelper::CMD_BANDWIDTH_TEST, data + position, available);
      position += available;
      const size_t before = estimator.sent;
      estimator.ProcessTestPacket(packet);
      Check(estimator.sent - before <= 1); // a packet is answered at most once
      break;
    }
    case 1:
      if (!estimator.IsStarted())
        estimator.Start();
      break;
    case 2:
      estimator.Stop();
      break;
    default:
    {
      now += uint32_t(step) * 1000;
      int runs = 0;
      while (estimator.HasDueTest())
      {
        estimator.RunDueTest();
        Check(++runs <= 2); // one entry per registered test
      }
      const uint32_t wait = estimator.GetTimeUntilNextTest();
      Check(wait == kxdadivor::CBandwidthEstimator::NoTestScheduled || wait <= 360000);
      break;
    }
    }
  }
  return 0;
}
