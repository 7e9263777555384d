#pragma once

// The session cipher: AES-256 in OFB mode, so data of any length is processed in place without
// padding. A direction's key set travels as a 48-byte key blob (32-byte key, 16-byte IV).
//
// A copy (and Clone) keeps the partner RSA keys and shares the original's cipher objects: until
// one of them imports or generates new keys, both advance the same key stream. Calls on one
// direction must not overlap.

#include "Core/Helper/Encryption/CSymmetricEncryption.h"

#include <cstdint>
#include <memory>

namespace kxhelper
{

class CAESEncryption : public CSymmetricEncryption
{
public:
  static constexpr int KeyLength = 32;
  static constexpr int IVLength = 16;
  static constexpr uint32_t KeyBlobLength = KeyLength + IVLength;

  CAESEncryption();
  CAESEncryption(const CAESEncryption& other);
  CAESEncryption& operator=(const CAESEncryption& other);
  ~CAESEncryption() override;

  boost::shared_ptr<CSymmetricEncryption> Clone() const override;
  int GetKeyLength() const override;
  bool Encrypt(unsigned char* buffer, uint64_t length, uint64_t sequence) override;
  bool Decrypt(unsigned char* buffer, uint64_t length, uint64_t sequence) override;
  bool ImportEncryptionKey(const unsigned char* blob, uint32_t length) override;
  bool ImportDecryptionKey(const unsigned char* blob, uint32_t length) override;
  bool ExportEncryptionKey(unsigned char* buffer, uint32_t* length) const override;
  bool ExportDecryptionKey(unsigned char* buffer, uint32_t* length) const override;
  void GenerateKeys() override;
  // The secret must be at least 48 bytes; a shorter one is refused.
  bool SetKeysFromSecret(const unsigned char* secret, uint64_t length) override;

private:
  struct Direction;
  std::unique_ptr<Direction> m_Encryption;
  std::unique_ptr<Direction> m_Decryption;
};

} // namespace kxhelper
