#pragma once

#include "Core/Encryption/Cipher/CipherAESCBC.h"

namespace kxencrypt
{

class CryptoKeyPassword;

// AES-CBC under a key derived per message from a password key with PBKDF2-HMAC-SHA512.
// Ciphertext: header (u16 little endian: header length 8, iterations 2048, key length 16, salt
// length 16), the salt, then the CBC ciphertext. Decryption takes all parameters from the header.
class CipherPassword : public CipherAESCBC
{
public:
  static constexpr uint16_t HeaderLength = 8;
  static constexpr uint16_t Iterations = 2048;
  static constexpr uint16_t KeyLength = 16;
  static constexpr uint16_t SaltLength = 16;

  // key type 3, else CryptoException "StoredDataCipherPassword: Non Password key in Password
  // crypto", code 6.
  explicit CipherPassword(const boost::shared_ptr<ICryptoKey>& key);

  using CipherAESCBC::Decrypt;
  using CipherAESCBC::Encrypt;
  kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                   const IRandomSource& random) const override;
  kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                   const IRandomSource& random) const override;

private:
  boost::shared_ptr<ICryptoKey> m_passwordKey;
  const CryptoKeyPassword* m_password = nullptr;
};

} // namespace kxencrypt
