#pragma once

#include "Core/Encryption/Cipher/CipherBase.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CryptoKeyAES;
class ICryptoKey;

// AES-CBC with PKCS#7 padding. Ciphertext: a random 16-byte IV, then the padded ciphertext
// (n - n % 16 + 32 bytes for n > 0); an empty plaintext has an empty ciphertext. No integrity
// check: a wrong key usually, not always, shows as bad padding.
class CipherAESCBC : public CipherBase
{
public:
  // key type 2, 6 or 8, else CryptoException "StoredDataCipherAES: Non AES key in AES crypto", code 6.
  explicit CipherAESCBC(const boost::shared_ptr<ICryptoKey>& key);

  using CipherBase::Decrypt;
  using CipherBase::Encrypt;
  kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                   const IRandomSource& random) const override;
  kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                   const IRandomSource& random) const override;

  // The same under raw key bytes (16, 24 or 32). A key length AES refuses throws CryptoException:
  // code 3 on encryption, code 2 (as invalid ciphertext) on decryption.
  virtual kxhelper::ByteArrayTuple EncryptWithKey(const kxhelper::ByteArrayTuple& plaintext,
                                                  const kxhelper::CByteArrayWrapper& key,
                                                  const IRandomSource& random) const;
  virtual kxhelper::ByteArrayTuple DecryptWithKey(const kxhelper::ByteArrayTuple& ciphertext,
                                                  const kxhelper::CByteArrayWrapper& key,
                                                  const IRandomSource& random) const;

protected:
  // No key: for the password cipher, which derives one per message.
  CipherAESCBC();

  boost::shared_ptr<ICryptoKey> m_key;

private:
  const CryptoKeyAES* m_aesKey = nullptr;
};

} // namespace kxencrypt
