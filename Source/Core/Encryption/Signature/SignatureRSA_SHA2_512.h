#pragma once

#include "Core/Encryption/Signature/SignatureRSA.h"

namespace kxencrypt
{

// RSASSA-PSS with SHA-512, MGF1-SHA-512 and a 64-byte random salt (RSA/PSS-MGF1(SHA-512)).
// Signatures are as long as the modulus.
class SignatureRSA_SHA2_512 : public SignatureRSA
{
public:
  explicit SignatureRSA_SHA2_512(const boost::shared_ptr<ICryptoKey>& key);

  // Throws CryptoException "SignatureRSA_SHA2_512: Signing error: \"%1%\"", code 13 (also for a
  // key without its private part).
  kxhelper::ByteArrayTuple Sign(const kxhelper::ByteArrayTuple& message, const IRandomSource& random) const override;
  // Throws CryptoException "SignatureRSA_SHA2_512: Verify error: \"%1%\"", code 11, only on a
  // library error; a wrong signature is false.
  bool Verify(const kxhelper::ByteArrayTuple& message, const kxhelper::ByteArrayTuple& signature) const override;
};

} // namespace kxencrypt
