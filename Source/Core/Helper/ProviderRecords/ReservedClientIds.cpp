#include "Core/Helper/ProviderRecords/ReservedClientIds.h"

namespace kxhelper
{

bool IsBrowserClientId(PortwellID id)
{
  return id == BrowserClientId;
}

bool IsUnknownPartnerId(PortwellID id)
{
  return id == UnknownPartnerId;
}

void SetUnknownPartnerId(PortwellID& id)
{
  id = UnknownPartnerId;
}

} // namespace kxhelper
