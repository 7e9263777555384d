#pragma once

#include <cstdint>
#include <vector>

namespace kxencrypt
{

// A set of 32-bit ids given by its lowest and highest member, both inclusive.
struct IdRange
{
  uint32_t first = 0;
  uint32_t last = 0;

  bool Contains(uint32_t id) const;
  // True when a range of the list (tried in order) contains the id; false for an empty list.
  static bool ContainsAny(const std::vector<IdRange>& ranges, uint32_t id);
};

} // namespace kxencrypt
