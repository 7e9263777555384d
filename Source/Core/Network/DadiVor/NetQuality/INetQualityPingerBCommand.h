#pragma once

#include "Core/Network/DadiVor/NetQuality/INetQualityBCommandHandler.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityPinger.h"

namespace kxdadivor
{

class INetQualityPingerBCommand : public INetQualityBCommandHandler
{
public:
  ~INetQualityPingerBCommand() override;

  virtual void StartPinging(INetQualityPinger::ResultCallback resultCallback, uint32_t pingCount,
                            const boost::posix_time::time_duration& interval) = 0;
};

} // namespace kxdadivor
