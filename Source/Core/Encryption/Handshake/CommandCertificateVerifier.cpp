#include "Core/Encryption/Handshake/CommandCertificateVerifier.h"

#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Certificate/RevocationCheckResult.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkCACertificateVerifier.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/make_shared.hpp>

#include <stdexcept>

namespace kxencrypt
{

CommandCertificateVerifier::CommandCertificateVerifier(std::unique_ptr<ISecureNetworkCACertificateVerifier> caVerifier,
                                                       const Certificate& defaultCACertificate)
  : m_CAVerifier(std::move(caVerifier))
  , m_DefaultCACertificate(defaultCACertificate)
{
  if (!m_CAVerifier)
    throw std::logic_error("CommandCertificateVerifier: CA certificate verifier required");
}

CommandCertificateVerifier::~CommandCertificateVerifier() = default;

bool CommandCertificateVerifier::VerifyMachineCertificate(const kxhelper::BCommand& command, uint8_t certificateParam,
                                                          uint8_t validityProofParam, uint8_t caCertificateParam,
                                                          const boost::posix_time::ptime& now) const
{
  if (!command.HasParam(certificateParam))
  {
    kxhelper::LogF(300, L"CommandCertificateVerifier::VerifyMachineCertificate: missing certificate parameter");
    return false;
  }
  if (!command.HasParam(validityProofParam))
  {
    kxhelper::LogF(300, L"CommandCertificateVerifier::VerifyMachineCertificate: missing validity proof parameter");
    return false;
  }
  const bool hasCA = command.HasParam(caCertificateParam);
  const Certificate caCertificate = hasCA ? Certificate(command.GetParam(caCertificateParam)) : m_DefaultCACertificate;
  if (!m_CAVerifier->Verify(caCertificate))
  {
    kxhelper::LogF(
        300,
        L"CommandCertificateVerifier::VerifyMachineCertificate: CA certificate validation failed (%1%, parameter: %2%)",
        caCertificate.ToString(), hasCA ? 1 : 0);
    return false;
  }
  const CertificateMachine certificate(command.GetParam(certificateParam));
  const RevocationCheckResult proof(command.GetParam(validityProofParam));
  if (!certificate.IsValid())
  {
    kxhelper::LogF(300, L"CommandCertificateVerifier::VerifyMachineCertificate: certificate validation failed (%1%)",
                   certificate.ToString());
    return false;
  }
  const auto validator = boost::make_shared<CertificateValidatorMachine>(certificate.GetPortwellID().first,
                                                                         certificate.GetProviderIDs().first);
  if (!CertificateVerifier().Verify(certificate, caCertificate, validator))
  {
    kxhelper::LogF(300, L"CommandCertificateVerifier::VerifyMachineCertificate: verification failed (%1%, CA: %2%)",
                   certificate.ToString(), caCertificate.ToString());
    return false;
  }
  if (!proof.Check(certificate, caCertificate, now))
  {
    kxhelper::LogF(300, L"CommandCertificateVerifier::VerifyMachineCertificate: validity proof verification failed");
    return false;
  }
  return true;
}

} // namespace kxencrypt
