#pragma once

#include "Core/Encryption/Key/CryptoKey.h"

#include <boost/shared_ptr.hpp>

namespace CryptoPP
{
class InvertibleRSAFunction;
class RSAFunction;
} // namespace CryptoPP

namespace kxencrypt
{

class IRandomSource;

// An RSA key pair, or a public RSA key (type 1). Packed body: PackedRSAKey (StoredKeyHeader.h).
// Ciphers and signatures reach the Crypto++ objects through GetPrivateKey/GetPublicKey (include
// cryptopp/rsa.h to use them).
class CryptoKeyRSA : public CryptoKey
{
public:
  // Generates a 2048-bit pair with public exponent 17, validated at level 3.
  CryptoKeyRSA(bool wrapping, const IRandomSource& source);
  // Import of a packed key (full or public form); the source serves the level-3 validation. A
  // modulus outside RsaPublicKeyLimits (below 1024 bits, say) is refused like any invalid key.
  CryptoKeyRSA(const kxhelper::ByteArrayTuple& packed, const IRandomSource& source);
  ~CryptoKeyRSA() override;

  // The public part of a packed key (full or public form) from outside, for holders that only
  // verify and encrypt with it, such as a received certificate. n and e pass the same checks as
  // on import; a private part is skipped unread, since recovering and testing its primes costs
  // tens of milliseconds and the sender decides whether to include one. The key keeps the
  // header's secret flag, so that checks refusing keys packed with their secret part still see
  // it, but it has no private part (GetPrivateKey is empty, ExportKey throws).
  static boost::shared_ptr<CryptoKeyRSA> ImportPublicPart(const kxhelper::ByteArrayTuple& packed,
                                                          const IRandomSource& source);

  // Header with the secret bit + n, e, d. Throws CryptoException, code 3, for a key without its
  // private part.
  kxhelper::ByteArrayTuple ExportKey() const override;
  // Header without the secret bit + n, e.
  kxhelper::ByteArrayTuple ExportPublicKey() const override;

  // Empty for a key without its private part.
  const boost::shared_ptr<CryptoPP::InvertibleRSAFunction>& GetPrivateKey() const { return privateKey; }
  const boost::shared_ptr<CryptoPP::RSAFunction>& GetPublicKey() const { return publicKey; }

protected:
  // An empty public key of the given type, no private part, for subclasses that load fixed
  // numbers into publicKey (and clear secret).
  CryptoKeyRSA(int32_t keyType, bool wrapping);

  boost::shared_ptr<CryptoPP::InvertibleRSAFunction> privateKey;
  boost::shared_ptr<CryptoPP::RSAFunction> publicKey;

private:
  void UnpackKey(const unsigned char* body, uint64_t length, bool withPrivatePart);
  kxhelper::ByteArrayTuple Pack(bool withPrivatePart) const;
};

} // namespace kxencrypt
