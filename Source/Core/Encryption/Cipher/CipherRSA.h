#pragma once

#include "Core/Encryption/Cipher/CipherBase.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CryptoKeyRSA;
class ICryptoKey;

// RSAES-OAEP with SHA-1 (empty label). The plaintext is cut into pieces of k - 42 bytes (k the
// modulus length in bytes), each encrypted to one k-byte block; the ciphertext is the blocks in
// order. An empty plaintext has an empty ciphertext.
class CipherRSA : public CipherBase
{
public:
  // key type 1 or 5, else CryptoException "StoredDataCipherRSA: Non RSA key in RSA crypto", code 6.
  explicit CipherRSA(const boost::shared_ptr<ICryptoKey>& key);

  using CipherBase::Decrypt;
  using CipherBase::Encrypt;
  kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                   const IRandomSource& random) const override;
  // Needs the private part (code 3 without); a bad block fails with code 2.
  kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                   const IRandomSource& random) const override;

private:
  boost::shared_ptr<ICryptoKey> m_key;
  const CryptoKeyRSA* m_rsaKey = nullptr;
};

} // namespace kxencrypt
