#pragma once

#include "Core/Network/DadiVor/MicroTimerSource.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityPingFactory.h"

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
}

namespace kxdadivor
{

// Builds pingers and receivers, each with a run clock of its own; a pinger's timers run on the
// process-wide I/O service.
class NetQualityPingFactory : public INetQualityPingFactory
{
public:
  NetQualityPingFactory();
  // Tests: the deadline timers under the pinger's recurring timers (empty: the I/O service) and
  // the run clocks (empty: the wall clock).
  NetQualityPingFactory(boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> deadlineTimerFactory,
                        MicroTimerSource timerSource);
  ~NetQualityPingFactory() override;

  std::unique_ptr<NetQualityPingerBCommand> CreatePingerBCommand(BCommandSendFunction send) override;
  std::unique_ptr<NetQualityPingReceiverBCommand> CreateReceiverBCommand(BCommandSendFunction send) override;
  kxstd::nn<boost::shared_ptr<INetQualityPinger>> CreatePinger() override;
  std::unique_ptr<INetQualityPingReceiver> CreateReceiver() override;

private:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_DeadlineTimerFactory;
  MicroTimerSource m_TimerSource;
};

} // namespace kxdadivor
