#include "Core/Network/DadiVor/NetQuality/NetQualityPingCommands.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

namespace kxdadivor
{
namespace NetQualityPingCommands
{

namespace NetQualityPingCommandsDetail
{

uint32_t ReadValue(const kxhelper::BCommand& command, uint8_t id)
{
  return static_cast<uint32_t>(command.GetParamInt(id).second);
}

void AddValue(kxhelper::BCommand& command, uint8_t id, uint32_t value)
{
  command.AddParamInt(id, static_cast<int32_t>(value));
}

} // namespace NetQualityPingCommandsDetail

using NetQualityPingCommandsDetail::AddValue;
using NetQualityPingCommandsDetail::ReadValue;

kxhelper::BCommand ToBCommand(const NetQualityPingData::Request& request)
{
  kxhelper::BCommand command(RequestType, CommandClass, nullptr);
  AddValue(command, 1, request.sequenceNumber);
  AddValue(command, 2, request.sendAt);
  AddValue(command, 3, request.testRunID);
  return command;
}

kxhelper::BCommand ToBCommand(const NetQualityPingData::Response& response)
{
  kxhelper::BCommand command(ResponseType, CommandClass, nullptr);
  AddValue(command, 1, response.responseToSequenceNumber);
  AddValue(command, 2, response.receivedAt);
  AddValue(command, 3, response.receivedCount);
  AddValue(command, 4, response.jitter);
  AddValue(command, 5, response.testRunID);
  return command;
}

NetQualityPingData::Request ReadRequest(const kxhelper::BCommand& command)
{
  NetQualityPingData::Request request;
  request.testRunID = ReadValue(command, 3);
  request.sequenceNumber = ReadValue(command, 1);
  request.sendAt = ReadValue(command, 2);
  return request;
}

NetQualityPingData::Response ReadResponse(const kxhelper::BCommand& command)
{
  NetQualityPingData::Response response;
  response.testRunID = ReadValue(command, 5);
  response.responseToSequenceNumber = ReadValue(command, 1);
  response.receivedAt = ReadValue(command, 2);
  response.receivedCount = ReadValue(command, 3);
  response.jitter = ReadValue(command, 4);
  return response;
}

} // namespace NetQualityPingCommands

BCommandSendFunction MakeBCommandCallback(CCommandSendFunction send)
{
  return [send = std::move(send)](const kxhelper::BCommand& command) {
    const kxhelper::ByteArrayTuple bytes = command.Serialize();
    send(kxhelper::CCommand(kxhelper::CMD_NET_QUALITY_PING, bytes.get<1>().get(), bytes.get<0>()));
  };
}

} // namespace kxdadivor
