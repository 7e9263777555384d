#pragma once

// An HTTP client that hands out FakeHttpRequests and records its options, proxy changes and
// requests, for the test to finish them.

#include "Core/Network/DadiVor/HttpClient/HttpClientOptions.h"
#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"

#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeHttpRequest;

class FakeHttpClient : public kxhttp::IHttpClient
{
public:
  explicit FakeHttpClient(const kxhttp::HttpClientOptions& options);

  kxhttp::HttpRequestOptions GetDefaultRequestOptions() const override { return {}; }
  boost::shared_ptr<kxhttp::IHttpRequest> CreateRequest(const boost::optional<kxhttp::HttpRequestOptions>&) override;
  void SetProxyOptions(const boost::optional<kxhelper::ProxyOptions>& proxy) override;
  void CancelAllRequests() override;

  kxhttp::HttpClientOptions Options() const;
  std::vector<boost::optional<kxhelper::ProxyOptions>> ProxyChanges() const;
  std::vector<boost::shared_ptr<FakeHttpRequest>> Requests() const;
  // The last request, once it has been started; null before.
  boost::shared_ptr<FakeHttpRequest> Started(std::size_t count) const;

private:
  mutable std::mutex m_Mutex;
  const kxhttp::HttpClientOptions m_Options;
  std::vector<boost::optional<kxhelper::ProxyOptions>> m_ProxyChanges;
  std::vector<boost::shared_ptr<FakeHttpRequest>> m_Requests;
};

} // namespace DadiVorTests
