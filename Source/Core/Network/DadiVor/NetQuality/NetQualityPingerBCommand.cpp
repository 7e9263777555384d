#include "Core/Network/DadiVor/NetQuality/NetQualityPingerBCommand.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxdadivor
{

NetQualityPingerBCommand::NetQualityPingerBCommand(BCommandSendFunction send,
                                                   kxstd::nn<boost::shared_ptr<INetQualityPinger>> pinger)
  : m_Pinger(std::move(pinger))
{
  m_Pinger->SetRequestCallback([send = std::move(send)](const NetQualityPingData::Request& request) {
    send(NetQualityPingCommands::ToBCommand(request));
  });
}

NetQualityPingerBCommand::~NetQualityPingerBCommand() = default;

bool NetQualityPingerBCommand::HandleBCommand(const kxhelper::BCommand& command)
{
  if (command.GetCommandClass() != NetQualityPingCommands::CommandClass ||
      command.GetCommandType() != NetQualityPingCommands::ResponseType)
    return false;
  // Hold the pinger: its result callback may destroy this adapter.
  const kxstd::nn<boost::shared_ptr<INetQualityPinger>> pinger = m_Pinger;
  pinger->ReceiveResponseData(NetQualityPingCommands::ReadResponse(command));
  return true;
}

void NetQualityPingerBCommand::StartPinging(INetQualityPinger::ResultCallback resultCallback, uint32_t pingCount,
                                            const boost::posix_time::time_duration& interval)
{
  m_Pinger->StartPinging(std::move(resultCallback), pingCount, interval);
}

} // namespace kxdadivor
