#pragma once

// Puts a pinger on the wire: its requests leave as type-1 BCommands through the send function,
// and type-2 BCommands of class 102 come in as its responses.

#include "Core/Helper/Std/nn.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityPingerBCommand.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"

#include <boost/shared_ptr.hpp>

namespace kxdadivor
{

class NetQualityPingerBCommand : public INetQualityPingerBCommand
{
public:
  // Installs the pinger's request callback; the send function lives on in it.
  NetQualityPingerBCommand(BCommandSendFunction send, kxstd::nn<boost::shared_ptr<INetQualityPinger>> pinger);
  ~NetQualityPingerBCommand() override;

  bool HandleBCommand(const kxhelper::BCommand& command) override;
  void StartPinging(INetQualityPinger::ResultCallback resultCallback, uint32_t pingCount,
                    const boost::posix_time::time_duration& interval) override;

private:
  kxstd::nn<boost::shared_ptr<INetQualityPinger>> m_Pinger;
};

} // namespace kxdadivor
