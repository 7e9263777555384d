#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

namespace kxencrypt
{

// The platform answers with a time that is not a date when the router's clock is unknown. No
// certificate or proof is valid at such a time, so every peer would be refused; the system
// clock (UTC) stands in.
boost::posix_time::ptime TimeOrSystemClock(const boost::posix_time::ptime& time);

} // namespace kxencrypt
