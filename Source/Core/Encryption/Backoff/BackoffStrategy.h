#pragma once

// Strategies: pure functions from an attempt number to a delay, composed from the small
// builders below. The builders copy what they are given and keep no state between calls.

#include "Core/Encryption/Backoff/ConstrainedValue.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <functional>
#include <limits>

namespace kxencrypt
{
namespace Backoff
{

// 1 for the first attempt; constructing one from 0 throws std::invalid_argument.
using AttemptNumber = ConstrainedValue<uint64_t, 1, std::numeric_limits<uint64_t>::max()>;

using CountStrategy = std::function<uint64_t(AttemptNumber)>;
using TimeStrategy = std::function<boost::posix_time::time_duration(AttemptNumber)>;
// (lower bound, upper bound) -> a value between them, both inclusive; the caller's choice.
using RandomFunction = std::function<uint64_t(uint64_t, uint64_t)>;

// 2^(n-1), saturating at 2^63 from attempt 64 on.
CountStrategy CreateExponentialStrategy();
// min(inner(n), cap).
CountStrategy CreateCappedStrategy(uint64_t cap, CountStrategy inner);
// random(minimum, inner(n)) when inner(n) > minimum, else minimum without a draw.
CountStrategy CreateRandomizedStrategy(RandomFunction random, uint64_t minimum, CountStrategy inner);
// unit * min(inner(n), 2^31 - 1).
TimeStrategy CreateTimeStrategy(boost::posix_time::time_duration unit, CountStrategy inner);

} // namespace Backoff
} // namespace kxencrypt
