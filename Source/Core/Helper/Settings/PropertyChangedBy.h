#pragma once

#include <cstdint>

namespace kxhelper
{

// The origin of a stored setting value. Writes that arrive as commands or over the
// inter-process link are ChangedByLogic.
enum PropertyChangedBy : int32_t
{
  ChangedByUser = 0,
  ChangedByLogic = 1,
};

} // namespace kxhelper
