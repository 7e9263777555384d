#include "Core/Helper/BCommand/ManagementInfo.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{
namespace ManagedDeviceCommands
{

ManagementInfo ManagementInfo::Deserialize(const ByteArrayTuple& bytes)
{
  ManagementInfo info;
  BCommand command;
  command.DeserializeFromByteArray(bytes);
  info.managementId = command.GetParamGuid(1).second;
  uint32_t* const fields[] = {&info.buddyId,        &info.rights,    &info.portwellId,
                              &info.accountId,      &info.options,   &info.value7,
                              &info.ownerAccountId, &info.companyId, &info.moveRestrictions};
  uint8_t id = 2;
  for (uint32_t* field : fields)
    *field = command.GetParamUInt(id++).second;
  return info;
}

} // namespace ManagedDeviceCommands
} // namespace kxhelper
