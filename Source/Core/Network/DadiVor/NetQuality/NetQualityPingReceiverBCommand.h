#pragma once

// Puts a ping receiver on the wire: type-1 BCommands of class 102 come in as its requests, and
// its responses leave as type-2 BCommands through the send function.

#include "Core/Network/DadiVor/NetQuality/INetQualityBCommandHandler.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityPingReceiver.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"

#include <memory>

namespace kxdadivor
{

class NetQualityPingReceiverBCommand : public INetQualityBCommandHandler
{
public:
  // Installs the receiver's response callback; the send function lives on in it.
  NetQualityPingReceiverBCommand(BCommandSendFunction send, std::unique_ptr<INetQualityPingReceiver> receiver);
  ~NetQualityPingReceiverBCommand() override;

  bool HandleBCommand(const kxhelper::BCommand& command) override;

private:
  std::unique_ptr<INetQualityPingReceiver> m_Receiver;
};

} // namespace kxdadivor
