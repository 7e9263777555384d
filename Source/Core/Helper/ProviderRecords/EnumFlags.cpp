#include "Core/Helper/ProviderRecords/EnumFlags.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{
namespace EnumFlagsDetail
{

void LogValueBeyondLast(uint64_t value)
{
  LogF(300, L"EnumFlags::With: given value %1% beyond LastValue", value);
}

} // namespace EnumFlagsDetail
} // namespace kxhelper
