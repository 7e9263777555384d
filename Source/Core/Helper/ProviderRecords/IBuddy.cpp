#include "Core/Helper/ProviderRecords/IBuddy.h"

namespace kxhelper
{

IBuddy::tSmartAccess::tSmartAccess()
  : Access(0)
  , Account(0)
  , TargetBuddy(0)
  , SessionId(0)
{
}

IBuddy::~IBuddy() = default;

} // namespace kxhelper
