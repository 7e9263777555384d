#include "Core/Encryption/Pool/IdRange.h"

namespace kxencrypt
{

bool IdRange::Contains(uint32_t id) const
{
  return first <= id && id <= last;
}

bool IdRange::ContainsAny(const std::vector<IdRange>& ranges, uint32_t id)
{
  for (const IdRange& range : ranges)
  {
    if (range.Contains(id))
      return true;
  }
  return false;
}

} // namespace kxencrypt
