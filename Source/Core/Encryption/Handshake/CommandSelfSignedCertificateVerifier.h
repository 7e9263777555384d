#pragma once

#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"

#include <boost/core/noncopyable.hpp>

namespace kxencrypt
{

// Accepts a well-formed machine certificate that verifies against itself; proof, CA and time
// are not consulted.
class CommandSelfSignedCertificateVerifier : public ICommandCertificateVerifier, private boost::noncopyable
{
public:
  bool VerifyMachineCertificate(const kxhelper::BCommand& command, uint8_t certificateParam, uint8_t validityProofParam,
                                uint8_t caCertificateParam, const boost::posix_time::ptime& now) const override;
};

} // namespace kxencrypt
