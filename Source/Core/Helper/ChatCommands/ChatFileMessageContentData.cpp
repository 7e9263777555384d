#include "Core/Helper/ChatCommands/ChatFileMessageContentData.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple ChatFileMessageContentData::Serialize(const ChatFileMessageContentData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamByteArray(1, ChatFileMetadata::Serialize(record.FileMetadata));
  if (record.ThumbnailMetadata)
  {
    const ByteArrayTuple thumbnail = ChatFileMetadata::Serialize(*record.ThumbnailMetadata);
    if (thumbnail.get<0>() != 0)
      command.AddParamByteArray(2, thumbnail);
  }
  command.AddParamUTF8OrEmpty(3, record.FileName);
  command.AddParamByteArray(4, record.FileKey);
  command.AddParamUINT64(5, record.FileSize);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
