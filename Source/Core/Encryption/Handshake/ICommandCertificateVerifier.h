#pragma once

#include <cstdint>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

// Decides whether the machine certificate a handshake command carries is acceptable.
class ICommandCertificateVerifier
{
public:
  virtual ~ICommandCertificateVerifier();
  virtual bool VerifyMachineCertificate(const kxhelper::BCommand& command, uint8_t certificateParam,
                                        uint8_t validityProofParam, uint8_t caCertificateParam,
                                        const boost::posix_time::ptime& now) const = 0;
};

} // namespace kxencrypt
