#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiverBCommand.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxdadivor
{

NetQualityPingReceiverBCommand::NetQualityPingReceiverBCommand(BCommandSendFunction send,
                                                               std::unique_ptr<INetQualityPingReceiver> receiver)
  : m_Receiver(std::move(receiver))
{
  m_Receiver->SetResponseCallback([send = std::move(send)](const NetQualityPingData::Response& response) {
    send(NetQualityPingCommands::ToBCommand(response));
  });
}

NetQualityPingReceiverBCommand::~NetQualityPingReceiverBCommand() = default;

bool NetQualityPingReceiverBCommand::HandleBCommand(const kxhelper::BCommand& command)
{
  if (command.GetCommandClass() != NetQualityPingCommands::CommandClass ||
      command.GetCommandType() != NetQualityPingCommands::RequestType)
    return false;
  m_Receiver->ReceiveRequestData(NetQualityPingCommands::ReadRequest(command));
  return true;
}

} // namespace kxdadivor
