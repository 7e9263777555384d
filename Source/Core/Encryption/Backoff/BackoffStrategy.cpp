#include "Core/Encryption/Backoff/BackoffStrategy.h"

#include <algorithm>
#include <utility>

namespace kxencrypt
{
namespace Backoff
{

CountStrategy CreateExponentialStrategy()
{
  return [](AttemptNumber attempt) -> uint64_t {
    const uint64_t n = attempt.Get();
    return n >= 64 ? (uint64_t(1) << 63) : (uint64_t(1) << (n - 1));
  };
}

CountStrategy CreateCappedStrategy(uint64_t cap, CountStrategy inner)
{
  return [cap, inner = std::move(inner)](AttemptNumber attempt) -> uint64_t { return std::min(inner(attempt), cap); };
}

CountStrategy CreateRandomizedStrategy(RandomFunction random, uint64_t minimum, CountStrategy inner)
{
  return [random = std::move(random), minimum, inner = std::move(inner)](AttemptNumber attempt) -> uint64_t {
    const uint64_t value = inner(attempt);
    return value > minimum ? random(minimum, value) : minimum;
  };
}

TimeStrategy CreateTimeStrategy(boost::posix_time::time_duration unit, CountStrategy inner)
{
  return [unit, inner = std::move(inner)](AttemptNumber attempt) -> boost::posix_time::time_duration {
    // time_duration multiplies by an int: keep the factor inside its range.
    const uint64_t count = std::min<uint64_t>(inner(attempt), 2147483647u);
    return unit * static_cast<int>(count);
  };
}

} // namespace Backoff
} // namespace kxencrypt
