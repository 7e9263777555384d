#include "Core/Helper/ProviderRecords/SmartAccessData.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{

const wchar_t SmartAccessData::SecretMask[] = L"********";

BCommand SmartAccessData::ToBCommand() const
{
  BCommand command(CommandType, CommandClass, nullptr);
  if (Access == 0)
    return command;
  command.AddParamUInt(1, static_cast<uint32_t>(Access));
  if (Account != 0)
    command.AddParamInt(2, static_cast<int32_t>(Account));
  if (TargetBuddy != 0)
    command.AddParamInt(3, static_cast<int32_t>(TargetBuddy));
  if (!PaswwordMD5HashB64Enc.empty())
    command.AddParamString(4, PaswwordMD5HashB64Enc);
  if (SessionSecret.get<0>() != 0 && SessionSecret.get<1>())
    command.AddParamByteArray(5, SessionSecret);
  if (SessionId != 0)
    command.AddParamInt(6, static_cast<int32_t>(SessionId));
  return command;
}

std::wstring SmartAccessData::ToString() const
{
  return L"SmartAccessData Access=" + std::to_wstring(Access) + L" Account=" + std::to_wstring(Account) +
         L" TargetBuddy=" + std::to_wstring(TargetBuddy) + L" PaswwordMD5HashB64Enc=" + SecretMask +
         L" SessionSecret=" + SecretMask + L" SessionId=" + std::to_wstring(SessionId);
}

} // namespace kxhelper
