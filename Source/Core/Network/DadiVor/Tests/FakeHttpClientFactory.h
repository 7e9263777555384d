#pragma once

// Installs itself as the process's HTTP client factory while it lives (the one it replaced comes
// back afterwards) and keeps every FakeHttpClient it made.

#include "Core/Network/DadiVor/HttpClient/IHttpClientFactory.h"

#include <memory>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeHttpClient;

class FakeHttpClientFactory : public kxhttp::IHttpClientFactory
{
public:
  kxhttp::HttpClientOptions GetDefaultOptions() const override { return {}; }
  boost::shared_ptr<kxhttp::IHttpClient> Create(boost::asio::io_context& ioService,
                                                const kxhttp::HttpClientOptions& options) override;

  std::vector<boost::shared_ptr<FakeHttpClient>> Clients() const;

  // Installs a new factory; the returned guard puts the previous one back.
  class Installed
  {
  public:
    Installed();
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    FakeHttpClientFactory& operator*() const { return *m_Factory; }
    FakeHttpClientFactory* operator->() const { return m_Factory.get(); }

  private:
    std::shared_ptr<kxhttp::IHttpClientFactory> m_Previous;
    std::shared_ptr<FakeHttpClientFactory> m_Factory;
  };

private:
  mutable std::mutex m_Mutex;
  std::vector<boost::shared_ptr<FakeHttpClient>> m_Clients;
};

} // namespace DadiVorTests
