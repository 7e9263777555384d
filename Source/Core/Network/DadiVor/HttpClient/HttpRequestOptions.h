#pragma once

// Time limits of one request; an absent one leaves the client's own in force.

#include <boost/optional/optional.hpp>

#include <chrono>

namespace kxhttp
{

struct HttpRequestOptions
{
  boost::optional<std::chrono::microseconds> ConnectTimeout;
  boost::optional<std::chrono::microseconds> TotalTimeout;
};

} // namespace kxhttp
