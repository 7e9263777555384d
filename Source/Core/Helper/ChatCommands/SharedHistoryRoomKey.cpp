#include "Core/Helper/ChatCommands/SharedHistoryRoomKey.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

SharedHistoryRoomKey SharedHistoryRoomKey::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<SharedHistoryRoomKey>(
      bytes, CommandClass, CommandType, L"SharedHistoryRoomKey::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, SharedHistoryRoomKey& key) {
        int32_t number = 0;
        const bool required = RecordConvention::TryGetParamRoomId(extractor, 1, 2, key.RoomId) &&
                              extractor.TryGetParam(3, key.KeyData) && extractor.TryGetParamInt(4, number);
        key.KeyNumber = static_cast<uint32_t>(number);
        return required && key.IsValid();
      },
      [](const SharedHistoryRoomKey&) {
        LogF(300, L"SharedHistoryRoomKey::Deserialize: Invalid SharedHistoryRoomKey");
      });
}

bool SharedHistoryRoomKey::IsValid() const
{
  return RoomId.IsValid() && KeyData.get<0>() != 0 && KeyNumber > 1;
}

} // namespace ChatCommands
} // namespace kxhelper
