#include "Core/Helper/ChatCommands/ChatRoomMemberData.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ChatRoomMemberData ChatRoomMemberData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatRoomMemberData>(
      bytes, CommandClass, CommandType, L"ChatRoomMemberData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatRoomMemberData& member) {
        const bool required = RecordConvention::TryGetParamEndpoint(extractor, 1, member.Endpoint) &&
                              extractor.TryGetParamBool(3, member.IsCreator) &&
                              extractor.TryGetParamBool(5, member.IsMyself);
        extractor.TryGetParamBool(6, member.IsDeleted);
        extractor.TryGetParamBool(7, member.Flag7);
        extractor.TryGetParamString(2, member.DisplayName);
        extractor.TryGetParamUTF8(4, member.AccountPictureUrl);
        return required;
      },
      [](const ChatRoomMemberData&) { LogF(300, L"ChatRoomMemberData::Deserialize: Invalid ChatRoomMemberData"); });
}

} // namespace ChatCommands
} // namespace kxhelper
