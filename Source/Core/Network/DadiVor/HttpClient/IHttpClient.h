#pragma once

// The HTTP client of the back end as the connection library sees it: requests made from it share
// its options (connect limit, proxy). Made by kxhttp::HttpClient::Create.

#include "Core/Helper/Proxy/ProxyOptions.h"
#include "Core/Network/DadiVor/HttpClient/HttpRequestOptions.h"

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

namespace kxhttp
{

class IHttpRequest;

class IHttpClient
{
public:
  virtual ~IHttpClient();

  virtual HttpRequestOptions GetDefaultRequestOptions() const = 0;
  virtual boost::shared_ptr<IHttpRequest> CreateRequest(const boost::optional<HttpRequestOptions>& options) = 0;
  // Requests started afterwards use this proxy (none: directly).
  virtual void SetProxyOptions(const boost::optional<kxhelper::ProxyOptions>& proxy) = 0;
  // Ends every queued and running request with TransferResultCancelled.
  virtual void CancelAllRequests() = 0;
};

} // namespace kxhttp
