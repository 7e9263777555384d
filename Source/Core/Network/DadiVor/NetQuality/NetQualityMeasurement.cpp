#include "Core/Network/DadiVor/NetQuality/NetQualityMeasurement.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/NetQuality/INetQualityBCommandHandler.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"

namespace kxdadivor
{

NetQualityMeasurement::NetQualityMeasurement(std::unique_ptr<INetQualityBCommandHandler> handler)
  : m_Handler(std::move(handler))
{
}

NetQualityMeasurement::~NetQualityMeasurement() = default;

void NetQualityMeasurement::ReceiveCCommand(const kxhelper::CCommand& command)
{
  const std::size_t size = ReceivedPayloadSize(command);
  kxhelper::BCommand ping;
  if (ping.DeserializeIncremental(command.GetData(), size) != size)
  {
    kxhelper::LogF(200, L"NetQualityMeasurement::ReceiveCCommand: couldn't deserialize BCommand!");
    return;
  }
  const unsigned commandClass = ping.GetCommandClass();
  if (commandClass != NetQualityPingCommands::CommandClass)
  {
    kxhelper::LogF(200, L"NetQualityMeasurement::ReceiveCCommand: invalid CC=%1%", commandClass);
    return;
  }
  if (!m_Handler->HandleBCommand(ping))
    kxhelper::LogF(200, L"NetQualityMeasurement::ReceiveCCommand: unhandled BCommand CC=%1% CT=%2%", commandClass,
                   unsigned(ping.GetCommandType()));
}

} // namespace kxdadivor
