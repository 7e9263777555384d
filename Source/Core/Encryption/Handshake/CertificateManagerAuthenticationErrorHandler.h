#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <memory>

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxencrypt
{
namespace Backoff
{
class IBackoff;
}

namespace securenetwork
{

// When the CA refuses our certificate request with "Authentication failed", a new master login
// is triggered, spaced out by a backoff; a success resets the backoff.
class CertificateManagerAuthenticationErrorHandler
{
public:
  using Trigger = std::function<void()>;
  using BackoffFactory = std::function<std::unique_ptr<Backoff::IBackoff>()>;

  class Implementation : public boost::enable_shared_from_this<Implementation>
  {
  public:
    Implementation(Trigger trigger, BackoffFactory backoffFactory);
    ~Implementation();
    void HandleError(const boost::system::error_code& error);

  private:
    const Trigger m_Trigger;
    const BackoffFactory m_BackoffFactory;
    std::unique_ptr<Backoff::IBackoff> m_Backoff;
  };

  CertificateManagerAuthenticationErrorHandler(boost::shared_ptr<kxasyncwrapper::IStrand> strand, Trigger trigger,
                                               BackoffFactory backoffFactory);

  void operator()(const boost::system::error_code& error) const;

private:
  boost::shared_ptr<kxasyncwrapper::IStrand> m_Strand;
  boost::shared_ptr<Implementation> m_Implementation;
};

} // namespace securenetwork
} // namespace kxencrypt
