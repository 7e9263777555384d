#pragma once

// What a new HTTP client is made with. The connection library sets only the connect limit and the
// proxy; the full client of the back end adds its own fields.

#include "Core/Helper/Proxy/ProxyOptions.h"

#include <boost/optional/optional.hpp>

#include <chrono>
#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
}

namespace kxhttp
{

struct HttpClientOptions
{
  static constexpr std::chrono::seconds DefaultConnectTimeout{6};

  // Limits the connection phase of every request; a CONNECT-only request is all connection phase.
  std::chrono::microseconds ConnectTimeout = DefaultConnectTimeout;
  // None: requests go directly to their host.
  boost::optional<kxhelper::ProxyOptions> Proxy;
  // Where the connect limit's timer comes from (tests hand in a manual clock); empty: deadline
  // timers on the client's I/O service.
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> TimerFactory;
};

} // namespace kxhttp
