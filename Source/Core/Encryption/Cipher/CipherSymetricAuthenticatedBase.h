#pragma once

#include "Core/Encryption/Cipher/CipherBase.h"
#include "Core/Encryption/Cipher/IPutableCipher.h"
#include "Core/Encryption/Cipher/SimpleCipher.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace CryptoPP
{
class AuthenticatedSymmetricCipher;
}

namespace kxencrypt
{

class CryptoKeyAES;
class ICryptoKey;

// AES in an authenticated mode; no associated data. Self-describing ciphertext (Encrypt,
// Decrypt, encryption streams): IV length L (u32 little endian), the L-byte IV, the ciphertext
// (no padding), the 16-byte tag. Decrypt takes the IV length from the data.
// Errors (CryptoException): "<name>: Invalid Ciphertext, error: ..." code 2 for a truncated
// header; "<name>: Verification Failed!, error: ..." code 11 for a failed tag; other library
// errors code 6.
class CipherSymetricAuthenticatedBase : public CipherBase, public SimpleCipher, public IPutableCipher
{
public:
  static constexpr unsigned int TagSize = 16;

  using CipherBase::Decrypt;
  using CipherBase::Encrypt;
  kxhelper::ByteArrayTuple Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                   const IRandomSource& random) const override;
  kxhelper::ByteArrayTuple Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                   const IRandomSource& random) const override;

  // iv must be GetIVSize bytes long.
  kxhelper::CByteArrayWrapper EncryptAuthenticated(const kxhelper::CByteArrayWrapper& plaintext,
                                                   const kxhelper::CByteArrayWrapper& iv) const override;
  // Both throw std::runtime_error "Not supported" for modes that need the lengths first (CCM).
  std::unique_ptr<ICryptoStream> CreateEncryptionStream(const IRandomSource& random) const override;
  std::unique_ptr<ICryptoStream> CreateDecryptionStream(const kxhelper::ByteArrayTuple& iv) const override;
  // The mode decides whether it accepts the IV length.
  kxhelper::CByteArrayWrapper DecryptAuthenticated(const kxhelper::CByteArrayWrapper& ciphertextAndTag,
                                                   const kxhelper::CByteArrayWrapper& iv) const override;

  virtual unsigned int GetIVSize() const = 0;
  virtual unsigned int GetTagSize() const { return 0; }
  virtual std::string GetName() const = 0;

protected:
  // key type 2, 6 or 8, else CryptoException "CipherSymetricAuthenticatedBase: Non AES key in AES
  // crypto", code 6.
  explicit CipherSymetricAuthenticatedBase(const boost::shared_ptr<ICryptoKey>& key);

  virtual std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateEncryption() const = 0;
  virtual std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateDecryption() const = 0;

  boost::shared_ptr<ICryptoKey> m_key;

private:
  // Encrypts into destination (n + 16 bytes): the one pass that Encrypt and EncryptAuthenticated share.
  void EncryptInto(const unsigned char* plaintext, uint64_t length, const unsigned char* iv, uint64_t ivLength,
                   unsigned char* destination) const;
  // Decrypts body (ciphertext and tag) into destination (length - 16 bytes); returns the plaintext length.
  uint64_t DecryptInto(const unsigned char* body, uint64_t length, const unsigned char* iv, uint64_t ivLength,
                       unsigned char* destination) const;

  const CryptoKeyAES* m_aesKey = nullptr;
};

} // namespace kxencrypt
