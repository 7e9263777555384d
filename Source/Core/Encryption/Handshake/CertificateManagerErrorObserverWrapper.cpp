#include "Core/Encryption/Handshake/CertificateManagerErrorObserverWrapper.h"

#include "Core/Encryption/Handshake/Context.h"

#include <exception>

namespace kxencrypt
{
namespace securenetwork
{

CertificateManagerErrorObserverWrapper::CertificateManagerErrorObserverWrapper(
    boost::shared_ptr<ICertificateManager> inner, Observer observer)
  : m_Inner(std::move(inner))
  , m_Observer(std::move(observer))
{
  if (!m_Inner || !m_Observer)
    std::terminate();
}

void CertificateManagerErrorObserverWrapper::Shutdown()
{
  m_Inner->Shutdown();
}

void CertificateManagerErrorObserverWrapper::CallbackWithCertificateData(const Callback& callback, Context&& context)
{
  const Observer observer = m_Observer;
  m_Inner->CallbackWithCertificateData(
      [observer, callback](const CertificateData& data, const kxhelper::CByteArrayWrapper& revocation,
                           const Certificate& caCertificate, const boost::system::error_code& error) {
        observer(error);
        callback(data, revocation, caCertificate, error);
      },
      std::move(context));
}

} // namespace securenetwork
} // namespace kxencrypt
