#pragma once

// Where the connection library gets its HTTP clients: the process-wide factory that the
// composition root installs (the back end's libcurl client). Without one, Create gives nothing
// and the defaults are the built-in ones.

#include "Core/Network/DadiVor/HttpClient/HttpClientOptions.h"

#include <boost/shared_ptr.hpp>

#include <memory>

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
class IHttpClientFactory;

class HttpClient
{
public:
  HttpClient() = delete;

  // Empty when no factory is installed.
  static boost::shared_ptr<IHttpClient> Create(boost::asio::io_context& ioService, const HttpClientOptions& options);
  static HttpClientOptions GetDefaultOptions();
  // Any thread; an empty factory uninstalls.
  static void SetFactory(std::shared_ptr<IHttpClientFactory> factory);
  static std::shared_ptr<IHttpClientFactory> GetFactory();
};

} // namespace kxhttp
