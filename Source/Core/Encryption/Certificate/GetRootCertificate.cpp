#include "Core/Encryption/Certificate/GetRootCertificate.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateValidatorCA.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Certificate/IRootCertificateSettings.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <mutex>

namespace kxencrypt
{

namespace GetRootCertificateDetail
{

struct Root
{
  std::mutex mutex;
  std::atomic<bool> built{false};
  Certificate certificate;
};

Root& Slot(bool test)
{
  static Root roots[2];
  return roots[test ? 1 : 0];
}

const Certificate& None()
{
  static const Certificate none;
  return none;
}

} // namespace GetRootCertificateDetail

const Certificate& GetRootCertificate(bool test)
{
  using namespace GetRootCertificateDetail;
  Root& root = Slot(test);
  if (root.built.load(std::memory_order_acquire))
    return root.certificate;

  std::lock_guard<std::mutex> lock(root.mutex);
  if (root.built.load(std::memory_order_relaxed))
    return root.certificate;

  const std::shared_ptr<const IRootCertificateSettings> settings = IRootCertificateSettings::Registered();
  if (!settings)
  {
    kxhelper::LogF(300, L"GetRootCertificate: no root certificate configured (test: %1%)", test);
    return None();
  }
  const Certificate candidate(settings->GetSerializedRootCertificate(test));
  // A root that is not a self-signed certificate authority would make every check against it
  // fail in confusing ways, or anchor trust in a key that nobody vouched for.
  if (!CertificateVerifier().Verify(candidate, candidate, boost::make_shared<CertificateValidatorCA>()))
  {
    kxhelper::LogF(300, L"GetRootCertificate: configured root certificate is not a self-signed CA (test: %1%)", test);
    return None();
  }
  root.certificate = candidate;
  root.built.store(true, std::memory_order_release);
  return root.certificate;
}

} // namespace kxencrypt
