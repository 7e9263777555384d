#pragma once

#include "Core/Network/DadiVor/MicroTimerSource.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityMeasurementFactory.h"

#include <boost/shared_ptr.hpp>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
}

namespace kxdadivor
{

// What route selection and the network-characteristics runners hold to measure a link.
class NetQualityMeasurementFactory : public INetQualityMeasurementFactory
{
public:
  NetQualityMeasurementFactory();
  // Tests: handed on to every NetQualityPingFactory made here.
  NetQualityMeasurementFactory(boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> deadlineTimerFactory,
                               MicroTimerSource timerSource);
  ~NetQualityMeasurementFactory() override;

  std::unique_ptr<INetQualityMeasurement> CreatePingerMeasurement(INetQualityPinger::ResultCallback resultCallback,
                                                                  uint32_t pingCount,
                                                                  const boost::posix_time::time_duration& interval,
                                                                  CCommandSendFunction send) override;
  std::unique_ptr<INetQualityMeasurement> CreateReceiverMeasurement(CCommandSendFunction send) override;

private:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_DeadlineTimerFactory;
  MicroTimerSource m_TimerSource;
};

} // namespace kxdadivor
