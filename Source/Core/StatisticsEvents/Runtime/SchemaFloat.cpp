#include "Core/StatisticsEvents/Runtime/SchemaFloat.h"

namespace statisticsevents
{

float SchemaFloat::FromDouble(double value)
{
  if (value == 0.0)
    return 0.0F;
  return static_cast<float>(value);
}

} // namespace statisticsevents
