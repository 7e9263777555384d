#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"

#include <boost/core/noncopyable.hpp>

#include <memory>

namespace kxencrypt
{

class ISecureNetworkCACertificateVerifier;

// Accepts a machine certificate issued by a CA that chains to the root, backed by a current
// validity proof.
class CommandCertificateVerifier : public ICommandCertificateVerifier, private boost::noncopyable
{
public:
  CommandCertificateVerifier(std::unique_ptr<ISecureNetworkCACertificateVerifier> caVerifier,
                             const Certificate& defaultCACertificate);
  ~CommandCertificateVerifier() override;

  bool VerifyMachineCertificate(const kxhelper::BCommand& command, uint8_t certificateParam, uint8_t validityProofParam,
                                uint8_t caCertificateParam, const boost::posix_time::ptime& now) const override;

private:
  std::unique_ptr<ISecureNetworkCACertificateVerifier> m_CAVerifier;
  const Certificate m_DefaultCACertificate;
};

} // namespace kxencrypt
