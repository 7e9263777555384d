#include "Core/Encryption/Handshake/CommandSelfSignedCertificateVerifier.h"

#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

bool CommandSelfSignedCertificateVerifier::VerifyMachineCertificate(const kxhelper::BCommand& command,
                                                                    uint8_t certificateParam, uint8_t, uint8_t,
                                                                    const boost::posix_time::ptime&) const
{
  if (!command.HasParam(certificateParam))
  {
    kxhelper::LogF(300,
                   L"CommandSelfSignedCertificateVerifier::VerifyMachineCertificate: missing certificate parameter");
    return false;
  }
  const CertificateMachine certificate(command.GetParam(certificateParam));
  if (!certificate.IsValid())
  {
    kxhelper::LogF(
        300, L"CommandSelfSignedCertificateVerifier::VerifyMachineCertificate: certificate validation failed (%1%)",
        certificate.ToString());
    return false;
  }
  const auto validator = boost::make_shared<CertificateValidatorMachine>(certificate.GetPortwellID().first,
                                                                         certificate.GetProviderIDs().first);
  if (!CertificateVerifier().Verify(certificate, certificate, validator))
  {
    kxhelper::LogF(300, L"CommandSelfSignedCertificateVerifier::VerifyMachineCertificate: verification failed (%1%)",
                   certificate.ToString());
    return false;
  }
  return true;
}

} // namespace kxencrypt
