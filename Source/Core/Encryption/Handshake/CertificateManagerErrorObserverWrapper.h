#pragma once

#include "Core/Encryption/Handshake/ICertificateManager.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxencrypt
{
namespace securenetwork
{

// Shows every certificate outcome (success included) to an observer before the caller sees it.
class CertificateManagerErrorObserverWrapper : public ICertificateManager, private boost::noncopyable
{
public:
  using Observer = std::function<void(const boost::system::error_code&)>;

  CertificateManagerErrorObserverWrapper(boost::shared_ptr<ICertificateManager> inner, Observer observer);

  void Shutdown() override;
  void CallbackWithCertificateData(const Callback& callback, Context&& context) override;

private:
  const boost::shared_ptr<ICertificateManager> m_Inner;
  const Observer m_Observer;
};

} // namespace securenetwork
} // namespace kxencrypt
