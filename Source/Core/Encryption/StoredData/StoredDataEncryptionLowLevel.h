#pragma once

// The process-wide key store and the operations on key ids. Key material never leaves it in
// clear form: keys are exported wrapped under another key, or in public form. Most callers use
// the handles of StoredDataEncryption.h instead.
//
// Block cipher mode: 1 AES-CBC, 2 AES-CCM, 3 AES-EAX, 4 AES-GCM; only AES keys use it.
// Every failure is a CryptoException; a failed operation leaves the store as it was.

#include "Core/Encryption/StoredData/StoredDataKeyStore.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Std/nn.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace kxencrypt
{

class CryptoKey;
class IStoredDataCipherFactory;

class StoredDataEncryptionLowLevel
{
public:
  // The one instance, made on first use. Callers hold it for one operation at a time.
  static kxstd::nn<boost::shared_ptr<StoredDataEncryptionLowLevel>> GetInstance();
  // Installs the cipher factory of the secure-network library; until then every operation that
  // encrypts or decrypts throws CryptoException (code 6).
  static void SetCipherFactory(const boost::shared_ptr<const IStoredDataCipherFactory>& factory);

  StoredDataEncryptionLowLevel();
  ~StoredDataEncryptionLowLevel();
  StoredDataEncryptionLowLevel(const StoredDataEncryptionLowLevel&) = delete;
  StoredDataEncryptionLowLevel& operator=(const StoredDataEncryptionLowLevel&) = delete;

  uint64_t CreateAESKey(bool wrapping);
  uint64_t CreateRSAKey(bool wrapping);
  uint64_t CreatePasswordKey(const std::wstring& password);
  uint64_t CreateWellKnownKey(int32_t wellKnownId);

  // Decrypts the wrapped key with the wrapping key (which must be a secret wrapping key) and
  // stores the key it holds; its flags come from its packed header.
  uint64_t ImportKey(uint64_t wrappingKeyID, const kxhelper::ByteArrayTuple& wrappedKey, uint32_t blockCipherMode);
  // An RSA public wrapping key in packed public form.
  uint64_t ImportPublicKey(const kxhelper::ByteArrayTuple& packedKey);
  // A packed key as it is, without checking its flags (for callers that decrypted it themselves).
  uint64_t ImportPlainKey(const kxhelper::ByteArrayTuple& packedKey);

  // The packed secret form of the key, encrypted with the wrapping key (which must be a wrapping
  // key). A key without secret form (not secret, a password key) cannot be exported.
  kxhelper::ByteArrayTuple ExportSecretKey(uint64_t wrappingKeyID, uint64_t keyID, uint32_t blockCipherMode);
  // The packed public form; empty for AES, password and master keys.
  kxhelper::ByteArrayTuple ExportPublicKey(uint64_t keyID);

  // Data keys only (code 5 for a wrapping key).
  kxhelper::ByteArrayTuple EncryptData(uint64_t keyID, const kxhelper::ByteArrayTuple& plaintext,
                                       uint32_t blockCipherMode);
  kxhelper::ByteArrayTuple DecryptData(uint64_t keyID, const kxhelper::ByteArrayTuple& ciphertext,
                                       uint32_t blockCipherMode);

  // RSA-PSS with SHA-512; RSA keys (type 1) only.
  kxhelper::ByteArrayTuple Sign(uint64_t keyID, const kxhelper::ByteArrayTuple& data);
  bool Verify(uint64_t keyID, const kxhelper::ByteArrayTuple& data, const kxhelper::ByteArrayTuple& signature);

  // False for ids not in the store.
  bool IsSecretKey(uint64_t keyID);
  bool IsWrappingKey(uint64_t keyID);
  bool HasKey(uint64_t keyID);
  // Empty when the id is not in the store.
  boost::shared_ptr<CryptoKey> GetKey(uint64_t keyID);
  void RemoveKey(uint64_t keyID);

private:
  // The stored key, or CryptoException "<operation>: key not found", code 1.
  boost::shared_ptr<CryptoKey> FindKey(uint64_t keyID, const char* operation) const;

  StoredDataKeyStore store;
};

} // namespace kxencrypt
