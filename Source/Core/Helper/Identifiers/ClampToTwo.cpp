#include "Core/Helper/Identifiers/ClampToTwo.h"

namespace kxhelper
{

uint32_t ClampToTwo(uint32_t value)
{
  return value <= 1 ? value : 2;
}

} // namespace kxhelper
