#include "Core/Helper/ChatCommands/KeyInfoPackageList.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple KeyInfoPackageList::Serialize(const KeyInfoPackageList& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamVector(1, record.packages, &KeyInfoPackage::Serialize);
  if (record.flag != 0)
    command.AddParamEmpty(2);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
