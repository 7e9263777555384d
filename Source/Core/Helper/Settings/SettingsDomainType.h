#pragma once

#include <cstdint>

namespace kxhelper
{

// The type of a settings domain.
enum SettingsDomainType : int32_t
{
  Defaults = 0,
  Persistent = 1,
  Enforced = 2,
};

} // namespace kxhelper
