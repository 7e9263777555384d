#pragma once

// Makes a new certificate for a key pair: fills the common fields, lets the concrete creator add
// its own and, when asked, signs it with the key itself (self-signed).

#include "Core/Encryption/Certificate/CertificateData.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

class CertificateMutable;
class CertificateValidator;
class CryptoKeyRSA;

class CertificateCreator
{
public:
  virtual ~CertificateCreator();

  // An empty key makes a new 2048-bit wrapping key pair. Self-signing needs a key pair. Throws
  // CryptoException (key generation) and CertificateException (signing: code 1 when the new
  // certificate fails the creator's own validator, code 2 when signing fails).
  virtual CertificateData Create(bool selfSign, boost::shared_ptr<CryptoKeyRSA> key);

  virtual void FillCertificate(CertificateMutable& certificate) = 0;
  virtual uint32_t GetCertificateType() const = 0;
  virtual boost::shared_ptr<CertificateValidator> GetValidator() const = 0;
};

} // namespace kxencrypt
