#include "Core/Network/DadiVor/Tests/FakeHttpClient.h"

#include "Core/Network/DadiVor/Tests/FakeHttpRequest.h"

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

FakeHttpClient::FakeHttpClient(const kxhttp::HttpClientOptions& options)
  : m_Options(options)
{
}

boost::shared_ptr<kxhttp::IHttpRequest>
FakeHttpClient::CreateRequest(const boost::optional<kxhttp::HttpRequestOptions>&)
{
  const auto request = boost::make_shared<FakeHttpRequest>();
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Requests.push_back(request);
  return request;
}

void FakeHttpClient::SetProxyOptions(const boost::optional<kxhelper::ProxyOptions>& proxy)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ProxyChanges.push_back(proxy);
}

void FakeHttpClient::CancelAllRequests()
{
  for (const auto& request : Requests())
    request->Cancel();
}

kxhttp::HttpClientOptions FakeHttpClient::Options() const
{
  return m_Options;
}

std::vector<boost::optional<kxhelper::ProxyOptions>> FakeHttpClient::ProxyChanges() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ProxyChanges;
}

std::vector<boost::shared_ptr<FakeHttpRequest>> FakeHttpClient::Requests() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Requests;
}

boost::shared_ptr<FakeHttpRequest> FakeHttpClient::Started(std::size_t count) const
{
  const auto requests = Requests();
  if (requests.size() != count || !requests.back()->Started())
    return {};
  return requests.back();
}

} // namespace DadiVorTests
