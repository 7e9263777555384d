#include "Core/Network/DadiVor/HttpClient/HttpClient.h"

#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"
#include "Core/Network/DadiVor/HttpClient/IHttpClientFactory.h"

#include <mutex>

namespace kxhttp
{

namespace HttpClientDetail
{

std::mutex& FactoryMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IHttpClientFactory>& Factory()
{
  static std::shared_ptr<IHttpClientFactory> factory;
  return factory;
}

} // namespace HttpClientDetail

boost::shared_ptr<IHttpClient> HttpClient::Create(boost::asio::io_context& ioService, const HttpClientOptions& options)
{
  const std::shared_ptr<IHttpClientFactory> factory = GetFactory();
  return factory ? factory->Create(ioService, options) : boost::shared_ptr<IHttpClient>();
}

HttpClientOptions HttpClient::GetDefaultOptions()
{
  const std::shared_ptr<IHttpClientFactory> factory = GetFactory();
  return factory ? factory->GetDefaultOptions() : HttpClientOptions();
}

void HttpClient::SetFactory(std::shared_ptr<IHttpClientFactory> factory)
{
  std::lock_guard<std::mutex> lock(HttpClientDetail::FactoryMutex());
  HttpClientDetail::Factory() = std::move(factory);
}

std::shared_ptr<IHttpClientFactory> HttpClient::GetFactory()
{
  std::lock_guard<std::mutex> lock(HttpClientDetail::FactoryMutex());
  return HttpClientDetail::Factory();
}

} // namespace kxhttp
