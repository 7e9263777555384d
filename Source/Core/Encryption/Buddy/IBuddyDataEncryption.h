#pragma once

// The key holder of one signed-in account, as the contact list and other account-bound data use
// it. "Wrapped under K" is StoredDataEncryption::ExportSecretKey with wrapping key K and mode 1;
// "imported under K" is StoredDataEncryption::ImportKey with K and mode 1.

#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace kxencrypt
{

class CryptoKey;
class CryptoKeyAES;
class CryptoKeyRSA;

class IBuddyDataEncryption
{
public:
  virtual ~IBuddyDataEncryption();

  // Account key := the key imported under the password key.
  virtual void ImportAccountKey(const kxhelper::ByteArrayTuple& wrappedKey) = 0;
  // Meeting key := the key imported under the account key (replacing any meeting key).
  virtual void ImportMeetingKey(const kxhelper::ByteArrayTuple& wrappedKey) = 0;
  // Imports a packed RSA public wrapping key for the account, replacing one of the same id.
  virtual void AddPublicKey(uint32_t accountId, const kxhelper::ByteArrayTuple& packedPublicKey) = 0;
  // Imports a group key under the account key, replacing one of the same id.
  virtual void AddGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& wrappedKey) = 0;
  // A new data key for the group, wrapped under the account key.
  virtual kxhelper::ByteArrayTuple CreateGroupKey(uint32_t groupId) = 0;
  // A new data key wrapped under the account key; the key itself is not kept.
  virtual kxhelper::ByteArrayTuple CreateWrappedDataKey() = 0;
  // A new data key wrapped under the account key; its handle goes to the caller.
  virtual kxhelper::ByteArrayTuple CreateDataKey(StoredDataKeyHandle& key) = 0;
  virtual bool HasPublicKey(uint32_t accountId) = 0;
  virtual bool HasGroupKey(uint32_t groupId) = 0;
  // Mode 1; the plaintext up to its first zero byte, from UTF-8.
  virtual std::wstring DecryptStringWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext) = 0;
  virtual kxhelper::ByteArrayTuple DecryptWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext,
                                                       uint32_t blockCipherMode) = 0;
  // An AES data key from the decrypted raw key bytes (16, 24 or 32).
  virtual boost::shared_ptr<CryptoKeyAES>
  DecryptKeyWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext, uint32_t blockCipherMode) = 0;
  // Mode 1; UTF-8 with a terminating zero byte.
  virtual kxhelper::ByteArrayTuple EncryptStringWithGroupKey(uint32_t groupId, const std::wstring& text) = 0;
  virtual kxhelper::ByteArrayTuple EncryptWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& plaintext,
                                                       uint32_t blockCipherMode) = 0;
  // The account key wrapped under the password key.
  virtual kxhelper::ByteArrayTuple ExportAccountKey() = 0;
  // The account key wrapped under a password key of the new secret; the stored one stays.
  virtual kxhelper::ByteArrayTuple ExportAccountKeyForSecret(const std::wstring& newSecret) = 0;
  virtual kxhelper::ByteArrayTuple ExportAccountKeyForPublicKey(uint32_t accountId) = 0;
  virtual kxhelper::ByteArrayTuple ExportAccountKeyForMasterKey(int32_t masterKeyId) = 0;
  virtual kxhelper::ByteArrayTuple ExportGroupKeyForPublicKey(uint32_t groupId, uint32_t accountId) = 0;
  // The group key wrapped under the account key.
  virtual kxhelper::ByteArrayTuple ExportGroupKey(uint32_t groupId) = 0;
  // Mode 1.
  virtual kxhelper::ByteArrayTuple DecryptWithMeetingKey(const kxhelper::ByteArrayTuple& ciphertext) = 0;
  virtual kxhelper::ByteArrayTuple EncryptWithMeetingKey(const kxhelper::ByteArrayTuple& plaintext) = 0;
  // A new meeting key, wrapped under the account key. Throws BuddyDataException code 1 while a
  // meeting key is set.
  virtual kxhelper::ByteArrayTuple CreateMeetingKey() = 0;
  // The account key's public half as a new key object.
  virtual boost::shared_ptr<CryptoKeyRSA> GetAccountPublicKey() = 0;
  // The account key object itself; empty when none is imported.
  virtual boost::shared_ptr<CryptoKey> GetAccountKey() = 0;
  // The stored public key of the account as a new key object; empty when its key is gone.
  virtual boost::shared_ptr<CryptoKeyRSA> GetStoredPublicKey(uint32_t accountId) = 0;
  virtual StoredDataKeyHandle GetAccountKeyHandle() = 0;
};

} // namespace kxencrypt
