#pragma once

// Makes the libcurl HTTP client; the composition root installs it with
// kxhttp::HttpClient::SetFactory.

#include "Core/Network/DadiVor/HttpClient/IHttpClientFactory.h"

namespace kxhttp
{

class HttpClientFactoryImpl : public IHttpClientFactory
{
public:
  // The built-in defaults (a 6-second connect limit, no proxy): no process setting changes them yet.
  HttpClientOptions GetDefaultOptions() const override;
  boost::shared_ptr<IHttpClient> Create(boost::asio::io_context& ioService, const HttpClientOptions& options) override;
};

} // namespace kxhttp
