#include "Core/Backend/HttpClient/HttpClientFactoryImpl.h"

#include "Core/Backend/HttpClient/HttpClientImpl.h"

#include <boost/make_shared.hpp>

namespace kxhttp
{

HttpClientOptions HttpClientFactoryImpl::GetDefaultOptions() const
{
  return HttpClientOptions();
}

boost::shared_ptr<IHttpClient> HttpClientFactoryImpl::Create(boost::asio::io_context& ioService,
                                                             const HttpClientOptions& options)
{
  return boost::make_shared<HttpClientImpl>(ioService, options);
}

} // namespace kxhttp
