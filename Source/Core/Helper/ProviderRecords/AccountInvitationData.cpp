#include "Core/Helper/ProviderRecords/AccountInvitationData.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace BuddyProviderCommands
{

AccountInvitationData::AccountInvitationData(int32_t invitationId, int32_t value2, int32_t value3,
                                             const std::wstring& text4)
  : InvitationID(invitationId)
  , Value2(value2)
  , Value3(value3)
  , Text4(text4)
{
}

AccountInvitationData AccountInvitationData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<AccountInvitationData>(
      bytes, CommandClass, CommandType, L"AccountInvitationData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, AccountInvitationData& record) {
        return extractor.TryGetParamInt(1, record.InvitationID) && extractor.TryGetParamInt(2, record.Value2) &&
               extractor.TryGetParamInt(3, record.Value3) && extractor.TryGetParamString(4, record.Text4);
      },
      RecordConvention::NoInvalidLine());
}

} // namespace BuddyProviderCommands
} // namespace kxhelper
