#pragma once

// Makes HTTP clients. The back end's libcurl client implements it; the composition root installs
// it with kxhttp::HttpClient::SetFactory, tests install a fake.

#include "Core/Network/DadiVor/HttpClient/HttpClientOptions.h"

#include <boost/shared_ptr.hpp>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxhttp
{

class IHttpClient;

class IHttpClientFactory
{
public:
  virtual ~IHttpClientFactory();

  // Built from the process settings.
  virtual HttpClientOptions GetDefaultOptions() const = 0;
  // The client runs its completions on that service.
  virtual boost::shared_ptr<IHttpClient> Create(boost::asio::io_context& ioService,
                                                const HttpClientOptions& options) = 0;
};

} // namespace kxhttp
