#pragma once

#include "Core/Network/DadiVor/NetQuality/INetQualityPinger.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"

#include <memory>

namespace kxdadivor
{

class INetQualityMeasurement;

class INetQualityMeasurementFactory
{
public:
  virtual ~INetQualityMeasurementFactory();

  // Starts pinging at once (the warm-up request goes out before this returns, the first ping
  // one second later). The send function is called from the I/O service threads.
  virtual std::unique_ptr<INetQualityMeasurement>
  CreatePingerMeasurement(INetQualityPinger::ResultCallback resultCallback, uint32_t pingCount,
                          const boost::posix_time::time_duration& interval, CCommandSendFunction send) = 0;
  // Answers every ping it is given, as long as it exists.
  virtual std::unique_ptr<INetQualityMeasurement> CreateReceiverMeasurement(CCommandSendFunction send) = 0;
};

} // namespace kxdadivor
