#include "Core/Network/DadiVor/Tcp/ITcpResolver.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

#include <boost/asio/io_context.hpp>

namespace kxdadivor
{

ITcpResolver::~ITcpResolver() = default;

namespace TcpResolverDetail
{

class SystemTcpResolver : public ITcpResolver
{
public:
  SystemTcpResolver()
    : m_Resolver(kxasyncwrapper::GetDefaultIOService())
  {
  }

  void AsyncResolve(const std::string& host, const std::string& service, bool ipv4Only, ResolveHandler handler) override
  {
    auto done = [handler](const boost::system::error_code& error,
                          const boost::asio::ip::tcp::resolver::results_type& results) {
      Endpoints endpoints;
      if (!error)
      {
        for (const auto& entry : results)
          endpoints.push_back(entry.endpoint());
      }
      handler(error, endpoints);
    };
    if (ipv4Only)
      m_Resolver.async_resolve(boost::asio::ip::tcp::v4(), host, service, boost::asio::ip::resolver_base::flags(),
                               done);
    else
      m_Resolver.async_resolve(host, service, boost::asio::ip::resolver_base::flags(), done);
  }

  void Cancel() override { m_Resolver.cancel(); }

private:
  boost::asio::ip::tcp::resolver m_Resolver;
};

} // namespace TcpResolverDetail

std::unique_ptr<ITcpResolver> CreateSystemTcpResolver()
{
  return std::make_unique<TcpResolverDetail::SystemTcpResolver>();
}

} // namespace kxdadivor
