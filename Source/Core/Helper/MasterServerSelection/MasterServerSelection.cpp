#include "Core/Helper/MasterServerSelection/MasterServerSelection.h"

#include "Core/Helper/MasterServerSelection/MasterServerList.h"

namespace kxhelper
{

std::wstring GetMasterServerName(int32_t hint, const std::wstring& configuredName, bool ignoreConfiguredName)
{
  if (!ignoreConfiguredName && !configuredName.empty())
    return configuredName;
  return MasterServerList::Instance().GetCurrentName(hint);
}

void MarkMasterServerFailed()
{
  MasterServerList::Instance().MarkCurrentFailed();
}

} // namespace kxhelper
