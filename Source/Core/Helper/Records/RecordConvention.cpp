#include "Core/Helper/Records/RecordConvention.h"

#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_formatters.hpp>
#include <boost/uuid/uuid.hpp>

namespace kxhelper
{

BCommand RecordConvention::NewRecord(uint8_t commandClass, uint8_t commandType)
{
  return BCommand(commandType, commandClass, nullptr);
}

bool RecordConvention::ParseRecord(const ByteArrayTuple& bytes, uint8_t commandClass, uint8_t commandType,
                                   BCommand& command)
{
  command = BCommand::FromByteArray(bytes);
  const BCommandExtractor extractor(command);
  return extractor.IsClass(commandClass) && extractor.IsType(commandType);
}

void RecordConvention::AddParamEndpoint(BCommand& command, uint8_t id, const ChatCommands::ChatEndpoint& endpoint)
{
  command.AddParamUINT64(id, endpoint.ToUInt64());
}

bool RecordConvention::TryGetParamEndpoint(const BCommandExtractor& extractor, uint8_t id,
                                           ChatCommands::ChatEndpoint& endpoint)
{
  uint64_t packed = 0;
  return extractor.TryGetParamUINT64(id, packed) && ChatCommands::ChatEndpoint::FromUInt64(packed, endpoint);
}

void RecordConvention::AddParamRoomId(BCommand& command, uint8_t uuidId, uint8_t versionId,
                                      const ChatCommands::ChatRoomId& roomId)
{
  command.AddParamGuid(uuidId, roomId.GetUuid());
  command.AddParamInt(versionId, static_cast<int32_t>(roomId.GetVersion()));
}

bool RecordConvention::TryGetParamRoomId(const BCommandExtractor& extractor, uint8_t uuidId, uint8_t versionId,
                                         ChatCommands::ChatRoomId& roomId)
{
  boost::uuids::uuid uuid = roomId.GetUuid();
  if (!extractor.TryGetParamGuid(uuidId, uuid))
    return false;
  roomId = ChatCommands::ChatRoomId(uuid, roomId.GetVersion());
  int32_t version = 0;
  if (!extractor.TryGetParamInt(versionId, version))
    return false;
  roomId = ChatCommands::ChatRoomId(uuid, static_cast<uint32_t>(version));
  return true;
}

void RecordConvention::AddParamTime(BCommand& command, uint8_t id, const boost::posix_time::ptime& time)
{
  command.AddParamUTF8(id, boost::posix_time::to_iso_string(time));
}

bool RecordConvention::TryGetParamTimeSet(const BCommandExtractor& extractor, uint8_t id,
                                          boost::posix_time::ptime& time)
{
  boost::posix_time::ptime read;
  if (!extractor.TryGetParamPTime(id, read) || read.is_not_a_date_time())
    return false;
  time = read;
  return true;
}

void RecordConvention::LogReadFailure(const wchar_t* failedText, const std::exception& exception)
{
  LogException(failedText, exception);
}

} // namespace kxhelper
