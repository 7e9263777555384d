#pragma once

#include "Core/Network/DadiVor/NetQuality/NetQualityPingData.h"

#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <cstdint>
#include <functional>

namespace kxdadivor
{

class INetQualityPinger
{
public:
  using ResultCallback = std::function<void(const NetQualityPingData::Result&)>;
  using RequestCallback = std::function<void(const NetQualityPingData::Request&)>;

  virtual ~INetQualityPinger();

  // Starts one run of pingCount pings, one interval apart; the result callback is called once.
  virtual void StartPinging(ResultCallback resultCallback, uint32_t pingCount,
                            const boost::posix_time::time_duration& interval) = 0;
  // Set once, before StartPinging: where the requests go.
  virtual void SetRequestCallback(RequestCallback requestCallback) = 0;
  virtual void ReceiveResponseData(const NetQualityPingData::Response& response) = 0;
};

} // namespace kxdadivor
