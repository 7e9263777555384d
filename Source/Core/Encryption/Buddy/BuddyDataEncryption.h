#pragma once

#include "Core/Encryption/Buddy/BuddyListKeyStore.h"
#include "Core/Encryption/Buddy/IBuddyDataEncryption.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace kxencrypt
{

// The keys of one signed-in account: the password key (from the account's secret) wraps the
// account key pair; the account key wraps the meeting key, the group keys and other data keys;
// other accounts' public keys and the master keys wrap copies for sharing. Every key lives in the
// stored-data key store. The key tables lock themselves; the password, account and meeting key
// fields do not, so ImportAccountKey, ImportMeetingKey and CreateMeetingKey must not overlap
// other calls on the same object.
class BuddyDataEncryption : public IBuddyDataEncryption
{
public:
  // (public key, account key under the password, first data key, account key under the master
  // key, second data key); the data keys are wrapped under the account key.
  using AccountKeys = std::tuple<kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple,
                                 kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple>;

  // Holds the master keys that the settings configure; asking for a missing one throws
  // BuddyDataException "BuddyListKeyStore: key does not exist", code 2.
  explicit BuddyDataEncryption(const std::wstring& secret);
  ~BuddyDataEncryption() override;

  // A complete new set of account keys for registration; master key 1 when useTestMasterKeys
  // (the setting "UseTestMasterKeys"), else 0. Only the returned bytes remain afterwards.
  static AccountKeys CreateAccountKeys(const std::wstring& password, bool useTestMasterKeys);

  void ImportAccountKey(const kxhelper::ByteArrayTuple& wrappedKey) override;
  void ImportMeetingKey(const kxhelper::ByteArrayTuple& wrappedKey) override;
  void AddPublicKey(uint32_t accountId, const kxhelper::ByteArrayTuple& packedPublicKey) override;
  void AddGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& wrappedKey) override;
  kxhelper::ByteArrayTuple CreateGroupKey(uint32_t groupId) override;
  kxhelper::ByteArrayTuple CreateWrappedDataKey() override;
  kxhelper::ByteArrayTuple CreateDataKey(StoredDataKeyHandle& key) override;
  bool HasPublicKey(uint32_t accountId) override;
  bool HasGroupKey(uint32_t groupId) override;
  std::wstring DecryptStringWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext) override;
  kxhelper::ByteArrayTuple DecryptWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext,
                                               uint32_t blockCipherMode) override;
  boost::shared_ptr<CryptoKeyAES> DecryptKeyWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& ciphertext,
                                                         uint32_t blockCipherMode) override;
  kxhelper::ByteArrayTuple EncryptStringWithGroupKey(uint32_t groupId, const std::wstring& text) override;
  kxhelper::ByteArrayTuple EncryptWithGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& plaintext,
                                               uint32_t blockCipherMode) override;
  kxhelper::ByteArrayTuple ExportAccountKey() override;
  kxhelper::ByteArrayTuple ExportAccountKeyForSecret(const std::wstring& newSecret) override;
  kxhelper::ByteArrayTuple ExportAccountKeyForPublicKey(uint32_t accountId) override;
  kxhelper::ByteArrayTuple ExportAccountKeyForMasterKey(int32_t masterKeyId) override;
  kxhelper::ByteArrayTuple ExportGroupKeyForPublicKey(uint32_t groupId, uint32_t accountId) override;
  kxhelper::ByteArrayTuple ExportGroupKey(uint32_t groupId) override;
  kxhelper::ByteArrayTuple DecryptWithMeetingKey(const kxhelper::ByteArrayTuple& ciphertext) override;
  kxhelper::ByteArrayTuple EncryptWithMeetingKey(const kxhelper::ByteArrayTuple& plaintext) override;
  // The new key becomes the meeting key only once it is wrapped: a key whose wrapped form never
  // reached the caller could not be shared or recovered, and would block every later attempt.
  kxhelper::ByteArrayTuple CreateMeetingKey() override;
  boost::shared_ptr<CryptoKeyRSA> GetAccountPublicKey() override;
  boost::shared_ptr<CryptoKey> GetAccountKey() override;
  boost::shared_ptr<CryptoKeyRSA> GetStoredPublicKey(uint32_t accountId) override;
  StoredDataKeyHandle GetAccountKeyHandle() override;

private:
  StoredDataKeyHandle passwordKey;
  StoredDataKeyHandle accountKey;
  StoredDataKeyHandle meetingKey;
  BuddyListKeyStore<uint32_t> groupKeys;
  BuddyListKeyStore<uint32_t> publicKeys;
  BuddyListKeyStore<int32_t> masterKeys;
};

} // namespace kxencrypt
