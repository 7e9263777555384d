#include "Core/Helper/ChatCommands/AccountContext.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

AccountContext AccountContext::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<AccountContext>(
      bytes, CommandClass, CommandType, L"AccountContext::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, AccountContext& context) {
        int32_t accountId = 0;
        int32_t accountSessionId = 0;
        const bool required = extractor.TryGetParamInt(1, accountId) && extractor.TryGetParamInt(2, accountSessionId);
        context = AccountContext(static_cast<uint32_t>(accountId), static_cast<uint32_t>(accountSessionId));
        return required && context.IsValid();
      },
      [](const AccountContext&) { LogF(300, L"AccountContext::Deserialize: Invalid AccountContext"); });
}

} // namespace ChatCommands
} // namespace kxhelper
