#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

namespace kxencrypt
{

class IRandomSource;

// Encrypts and decrypts byte strings under the one key a cipher is built around. Every
// ciphertext carries what decryption needs besides the key (IV, salt, parameters). Ciphers hold
// no state beyond the key, so one object may serve several threads. Failures are thrown as
// CryptoException.
class ICipher
{
public:
  virtual ~ICipher();

  virtual kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                           const IRandomSource& random) const = 0;
  virtual kxhelper::CByteArrayWrapper Encrypt(const kxhelper::CByteArrayWrapper& plaintext,
                                              const IRandomSource& random) const = 0;
  // Only the RSA cipher draws from the source.
  virtual kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                           const IRandomSource& random) const = 0;
  virtual kxhelper::CByteArrayWrapper Decrypt(const kxhelper::CByteArrayWrapper& ciphertext,
                                              const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
