#include "Core/Encryption/Handshake/HandshakeTime.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kxencrypt
{

boost::posix_time::ptime TimeOrSystemClock(const boost::posix_time::ptime& time)
{
  if (time.is_special())
    return boost::posix_time::microsec_clock::universal_time();
  return time;
}

} // namespace kxencrypt
