#pragma once

#include "Core/Encryption/Handshake/ICertificateManager.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxencrypt
{

class CryptoKeyRSA;
class IPayload;
class IRevocationCheckResult;
class ISecureNetworkPlattform;
class ISecureNetworkTransport;
template <typename Result>
class SecureNetworkRequest;

namespace securenetwork
{

// Keeps the machine's key pair, certificate and revocation proof current: it asks the CA
// provider (ID 14) for a new certificate or a new revocation check when the stored ones do not
// serve, shares one pending request of each kind between concurrent callers and stores every
// result through the platform.
class CertificateManager : public ICertificateManager,
                           public boost::enable_shared_from_this<CertificateManager>,
                           private boost::noncopyable
{
public:
  using RevocationResultFactory =
      std::function<std::unique_ptr<IRevocationCheckResult>(const kxhelper::CByteArrayWrapper&)>;

  // Checks (with the renewals between them) one call may run before its caller gets an error:
  // enough for a new key, certificate and revocation check twice over.
  static constexpr unsigned DefaultMaxRounds = 6;

  CertificateManager(boost::shared_ptr<ISecureNetworkPlattform> platform,
                     boost::shared_ptr<ISecureNetworkTransport> transport, RevocationResultFactory revocationFactory,
                     unsigned maxRounds = DefaultMaxRounds);
  ~CertificateManager() override;

  void Shutdown() override;
  void CallbackWithCertificateData(const Callback& callback, Context&& context) override;

private:
  using DoneCallback = std::function<void(const boost::system::error_code&)>;
  using Request = SecureNetworkRequest<boost::system::error_code>;

  void ContinueCallbackWithCertificateData(const Callback& callback, const boost::system::error_code& error,
                                           const Context& context, unsigned round);
  void CallbackWithCertificateDataInternal(const boost::posix_time::ptime& now, const Callback& callback,
                                           const Context& context, unsigned round);
  void RequestNewCertificate(const DoneCallback& done, const Context& context);
  void StartNewCertificateRequest(boost::shared_ptr<CryptoKeyRSA> key, const Context& context, bool retry);
  void ReceivedNewCertificate(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                              const boost::shared_ptr<CryptoKeyRSA>& key, const Context& context, bool retry);
  void RequestNewRevocationCheck(const DoneCallback& done, const Certificate& certificate, const Context& context);
  void StartNewRevocationCheck(const Certificate& certificate, const Context& context, bool retry);
  void ReceivedNewRevocationCheck(const boost::system::error_code& error, const boost::shared_ptr<IPayload>& payload,
                                  const Certificate& certificate, const Context& context, bool retry);
  bool IsAcceptableNewCertificate(const Certificate& certificate, const boost::shared_ptr<CryptoKeyRSA>& key) const;
  void CompleteCertificateRequest(const boost::system::error_code& result);
  void CompleteRevocationCheck(const boost::system::error_code& result);
  void ClearRevocation();

  const boost::shared_ptr<ISecureNetworkPlattform> m_Platform;
  const boost::shared_ptr<ISecureNetworkTransport> m_Transport;
  const RevocationResultFactory m_RevocationFactory;
  const unsigned m_MaxRounds;
  std::atomic<bool> m_Stopped{false};
  std::mutex m_CertificateMutex;
  boost::shared_ptr<Request> m_PendingCertificateRequest;
  std::mutex m_RevocationMutex;
  boost::shared_ptr<Request> m_PendingRevocationCheck;
};

} // namespace securenetwork
} // namespace kxencrypt
