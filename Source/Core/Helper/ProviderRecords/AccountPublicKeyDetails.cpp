#include "Core/Helper/ProviderRecords/AccountPublicKeyDetails.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace BuddyProviderCommands
{

AccountPublicKeyDetails::AccountPublicKeyDetails(int32_t accountId, uint32_t status, const ByteArrayTuple& publicKey)
  : m_AccountId(accountId)
  , m_Status(status)
  , m_PublicKey(publicKey)
{
}

AccountPublicKeyDetails AccountPublicKeyDetails::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<AccountPublicKeyDetails>(
      bytes, CommandClass, CommandType, L"AccountPublicKeyDetails::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, AccountPublicKeyDetails& record) {
        const bool chain =
            extractor.TryGetParamInt(1, record.m_AccountId) && extractor.TryGetParamUInt(2, record.m_Status);
        if (!chain)
          return false;
        // The key is only looked at when the status says one follows.
        if (record.m_Status == KeyPresent)
          return extractor.TryGetParam(3, record.m_PublicKey);
        return true;
      },
      RecordConvention::NoInvalidLine());
}

} // namespace BuddyProviderCommands
} // namespace kxhelper
