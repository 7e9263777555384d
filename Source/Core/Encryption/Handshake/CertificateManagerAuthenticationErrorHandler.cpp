#include "Core/Encryption/Handshake/CertificateManagerAuthenticationErrorHandler.h"

#include "Core/Encryption/Backoff/IBackoff.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace kxencrypt
{
namespace securenetwork
{

CertificateManagerAuthenticationErrorHandler::Implementation::Implementation(Trigger trigger,
                                                                             BackoffFactory backoffFactory)
  : m_Trigger(std::move(trigger))
  , m_BackoffFactory(std::move(backoffFactory))
{
  if (!m_Trigger || !m_BackoffFactory)
    throw std::invalid_argument("CertificateManagerAuthenticationErrorHandler: trigger and backoff factory required");
  m_Backoff = m_BackoffFactory();
  if (!m_Backoff)
    throw std::invalid_argument("CertificateManagerAuthenticationErrorHandler: the backoff factory made no backoff");
}

CertificateManagerAuthenticationErrorHandler::Implementation::~Implementation()
{
  m_Backoff->Cancel();
}

void CertificateManagerAuthenticationErrorHandler::Implementation::HandleError(const boost::system::error_code& error)
{
  if (!error)
  {
    m_Backoff->Cancel();
    m_Backoff = m_BackoffFactory();
    if (!m_Backoff)
      throw std::logic_error("CertificateManagerAuthenticationErrorHandler: the backoff factory made no backoff");
    return;
  }
  if (error != make_error_code(SecureNetworkErrorCode::AuthenticationFailed))
    return;
  kxhelper::LogF(200, L"CertificateManagerAuthenticationErrorHandler: authentication failure, scheduling new master "
                      L"login");
  const Trigger trigger = m_Trigger;
  m_Backoff->Do([trigger](const boost::system::error_code& result) {
    if (result)
      return;
    kxhelper::LogF(200, L"CertificateManagerAuthenticationErrorHandler: triggering new master login");
    trigger();
  });
}

CertificateManagerAuthenticationErrorHandler::CertificateManagerAuthenticationErrorHandler(
    boost::shared_ptr<kxasyncwrapper::IStrand> strand, Trigger trigger, BackoffFactory backoffFactory)
  : m_Strand(std::move(strand))
  , m_Implementation(boost::make_shared<Implementation>(std::move(trigger), std::move(backoffFactory)))
{
}

void CertificateManagerAuthenticationErrorHandler::operator()(const boost::system::error_code& error) const
{
  const auto implementation = m_Implementation;
  m_Strand->Post([implementation, error]() { implementation->HandleError(error); });
}

} // namespace securenetwork
} // namespace kxencrypt
