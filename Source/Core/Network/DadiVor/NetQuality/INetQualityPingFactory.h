#pragma once

#include "Core/Helper/Std/nn.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace kxdadivor
{

class INetQualityPinger;
class INetQualityPingReceiver;
class NetQualityPingerBCommand;
class NetQualityPingReceiverBCommand;

class INetQualityPingFactory
{
public:
  virtual ~INetQualityPingFactory();

  // An adapter over CreatePinger that sends through the function.
  virtual std::unique_ptr<NetQualityPingerBCommand> CreatePingerBCommand(BCommandSendFunction send) = 0;
  // An adapter over CreateReceiver that sends through the function.
  virtual std::unique_ptr<NetQualityPingReceiverBCommand> CreateReceiverBCommand(BCommandSendFunction send) = 0;
  virtual kxstd::nn<boost::shared_ptr<INetQualityPinger>> CreatePinger() = 0;
  virtual std::unique_ptr<INetQualityPingReceiver> CreateReceiver() = 0;
};

} // namespace kxdadivor
