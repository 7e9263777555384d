#pragma once

// A revocation check result as received: a serialised binary command (type and class are not
// looked at) with
//   1  valid-until time, ISO basic text (20240131T235959)
//   2  certificate ID of the certificate the result is about
//   3  signed-field list; must hold 1, 2, 3 and 4
//   4  certificate ID of the issuing CA certificate
//   5  RSA-PSS signature of that CA over the signable representation of the list in 3

#include "Core/Encryption/Certificate/IRevocationCheckResult.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class BCommand;
class CByteArrayWrapper;
} // namespace kxhelper

namespace kxencrypt
{

class RevocationCheckResult : public IRevocationCheckResult
{
public:
  // Bytes that do not parse as one command leave the result empty; it then fails every Check.
  explicit RevocationCheckResult(const kxhelper::ByteArrayTuple& serialized);
  explicit RevocationCheckResult(const kxhelper::CByteArrayWrapper& serialized);

  bool Check(const Certificate& certificate, const Certificate& caCertificate,
             const boost::posix_time::ptime& now) const override;

private:
  boost::shared_ptr<kxhelper::BCommand> m_Params;
};

} // namespace kxencrypt
