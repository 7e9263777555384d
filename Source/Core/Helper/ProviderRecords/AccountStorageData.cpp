#include "Core/Helper/ProviderRecords/AccountStorageData.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{
namespace AccountStorageData
{

Value::Value()
  : Id{}
{
}

Value ValueFromBytes(const ByteArrayTuple& element)
{
  BCommand command;
  command.DeserializeFromByteArray(element);

  Value value;
  const ByteArrayTuple data1 = command.GetParam(1);
  if (data1.get<0>() != 0 && data1.get<1>())
    value.Data1 = data1;
  const auto id = command.GetParamGuid(2);
  if (id.first == 16)
    value.Id = id.second;
  const ByteArrayTuple data2 = command.GetParam(3);
  if (data2.get<0>() != 0 && data2.get<1>())
    value.Data2 = data2;
  return value;
}

} // namespace AccountStorageData
} // namespace kxhelper
