#include "Core/Network/DadiVor/Tests/FakeHttpClientFactory.h"

#include "Core/Network/DadiVor/HttpClient/HttpClient.h"
#include "Core/Network/DadiVor/Tests/FakeHttpClient.h"

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

boost::shared_ptr<kxhttp::IHttpClient> FakeHttpClientFactory::Create(boost::asio::io_context&,
                                                                     const kxhttp::HttpClientOptions& options)
{
  const auto client = boost::make_shared<FakeHttpClient>(options);
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Clients.push_back(client);
  return client;
}

std::vector<boost::shared_ptr<FakeHttpClient>> FakeHttpClientFactory::Clients() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Clients;
}

FakeHttpClientFactory::Installed::Installed()
  : m_Previous(kxhttp::HttpClient::GetFactory())
  , m_Factory(std::make_shared<FakeHttpClientFactory>())
{
  kxhttp::HttpClient::SetFactory(m_Factory);
}

FakeHttpClientFactory::Installed::~Installed()
{
  kxhttp::HttpClient::SetFactory(m_Previous);
}

} // namespace DadiVorTests
