#pragma once

#include "Core/Network/DadiVor/NetQuality/NetQualityPingData.h"

#include <functional>

namespace kxdadivor
{

class INetQualityPingReceiver
{
public:
  using ResponseCallback = std::function<void(const NetQualityPingData::Response&)>;

  virtual ~INetQualityPingReceiver();

  // Set once, before the first request: where the responses go.
  virtual void SetResponseCallback(ResponseCallback responseCallback) = 0;
  virtual void ReceiveRequestData(const NetQualityPingData::Request& request) = 0;
};

} // namespace kxdadivor
