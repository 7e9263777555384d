#include "Core/Encryption/Buddy/BuddyDataEncryption.h"

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/StoredData/StoredDataEncryption.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/StoredData/StoredDataMasterKey.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/BuddyDataException.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>

namespace kxencrypt
{

namespace BuddyDataEncryptionDetail
{

constexpr uint32_t CBC = 1;

StoredDataKeyHandle CreateDataKey()
{
  return StoredDataEncryption::CreateKey(false, false);
}

kxhelper::ByteArrayTuple Wrap(const StoredDataKeyHandle& key, const StoredDataKeyHandle& wrappingKey)
{
  return StoredDataEncryption::ExportSecretKey(key, wrappingKey, CBC);
}

StoredDataKeyHandle Unwrap(const StoredDataKeyHandle& wrappingKey, const kxhelper::ByteArrayTuple& wrappedKey)
{
  return StoredDataEncryption::ImportKey(wrappingKey, wrappedKey, CBC);
}

boost::shared_ptr<CryptoKeyRSA> ParsePublicKey(const StoredDataKeyHandle& key)
{
  return boost::make_shared<CryptoKeyRSA>(StoredDataEncryption::ExportPublicKey(key), RandomSource());
}

// A data key over raw AES key bytes: packed with a header, so that the key class checks the
// length (16, 24 or 32) as for any import.
boost::shared_ptr<CryptoKeyAES> CreateAESKey(const kxhelper::ByteArrayTuple& keyBytes)
{
  const uint64_t length = std::min<uint64_t>(keyBytes.get<1>() ? keyBytes.get<0>() : 0, 0xFFFF);
  kxhelper::ByteArrayTuple packed = kxhelper::MakeByteArrayTuple(StoredKeyHeader::Size + length);
  const kxhelper::ScopedWipe wipePacked(packed);
  StoredKeyHeader header;
  header.bodyLength = static_cast<uint16_t>(length);
  header.flags = StoredKeyHeader::FlagSecret;
  header.keyType = KeyTypeAES;
  header.Write(packed.get<1>().get());
  if (length != 0)
    std::memcpy(packed.get<1>().get() + StoredKeyHeader::Size, keyBytes.get<1>().get(), length);
  return boost::make_shared<CryptoKeyAES>(packed);
}

} // namespace BuddyDataEncryptionDetail

BuddyDataEncryption::BuddyDataEncryption(const std::wstring& secret)
  : passwordKey(StoredDataEncryption::CreatePasswordKey(secret))
{
  // An installation may configure the production key alone: a missing master key fails where it
  // is asked for (BuddyListKeyStore, code 2), not every sign-in here.
  for (const int32_t id : {0, 1})
  {
    if (StoredDataMasterKey::IsConfigured(id))
      masterKeys.Add(id, StoredDataEncryption::CreateWellKnownKey(id));
  }
}

BuddyDataEncryption::~BuddyDataEncryption() = default;

BuddyDataEncryption::AccountKeys BuddyDataEncryption::CreateAccountKeys(const std::wstring& password,
                                                                        bool useTestMasterKeys)
{
  // Handles made here release their keys when the call ends, thrown or not.
  const StoredDataKeyHandle account = StoredDataEncryption::CreateKey(true, true);
  const kxhelper::ByteArrayTuple firstDataKey =
      BuddyDataEncryptionDetail::Wrap(BuddyDataEncryptionDetail::CreateDataKey(), account);
  const kxhelper::ByteArrayTuple accountUnderPassword =
      BuddyDataEncryptionDetail::Wrap(account, StoredDataEncryption::CreatePasswordKey(password));
  const kxhelper::ByteArrayTuple publicKey = StoredDataEncryption::ExportPublicKey(account);
  const kxhelper::ByteArrayTuple accountUnderMasterKey =
      BuddyDataEncryptionDetail::Wrap(account, StoredDataEncryption::CreateWellKnownKey(useTestMasterKeys ? 1 : 0));
  const kxhelper::ByteArrayTuple secondDataKey =
      BuddyDataEncryptionDetail::Wrap(BuddyDataEncryptionDetail::CreateDataKey(), account);
  return AccountKeys(publicKey, accountUnderPassword, firstDataKey, accountUnderMasterKey, secondDataKey);
}

void BuddyDataEncryption::ImportAccountKey(const kxhelper::ByteArrayTuple& wrappedKey)
{
  accountKey = BuddyDataEncryptionDetail::Unwrap(passwordKey, wrappedKey);
}

void BuddyDataEncryption::ImportMeetingKey(const kxhelper::ByteArrayTuple& wrappedKey)
{
  meetingKey = BuddyDataEncryptionDetail::Unwrap(accountKey, wrappedKey);
}

void BuddyDataEncryption::AddPublicKey(uint32_t accountId, const kxhelper::ByteArrayTuple& packedPublicKey)
{
  const StoredDataKeyHandle key = StoredDataEncryption::ImportPublicKey(packedPublicKey);
  if (publicKeys.Has(accountId))
    publicKeys.Replace(accountId, key);
  else
    publicKeys.Add(accountId, key);
}

void BuddyDataEncryption::AddGroupKey(uint32_t groupId, const kxhelper::ByteArrayTuple& wrappedKey)
{
  const StoredDataKeyHandle key = BuddyDataEncryptionDetail::Unwrap(accountKey, wrappedKey);
  if (groupKeys.Has(groupId))
    groupKeys.Replace(groupId, key);
  else
    groupKeys.Add(groupId, key);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::CreateGroupKey(uint32_t groupId)
{
  // Wrapped before it replaces the group's key: if wrapping fails, the group keeps its old key
  // instead of one that nobody else can ever get.
  const StoredDataKeyHandle key = BuddyDataEncryptionDetail::CreateDataKey();
  const kxhelper::ByteArrayTuple wrapped = BuddyDataEncryptionDetail::Wrap(key, accountKey);
  groupKeys.Replace(groupId, key);
  return wrapped;
}

kxhelper::ByteArrayTuple BuddyDataEncryption::CreateWrappedDataKey()
{
  return BuddyDataEncryptionDetail::Wrap(BuddyDataEncryptionDetail::CreateDataKey(), accountKey);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::CreateDataKey(StoredDataKeyHandle& key)
{
  // The caller gets the key only together with its wrapped form.
  const StoredDataKeyHandle created = BuddyDataEncryptionDetail::CreateDataKey();
  const kxhelper::ByteArrayTuple wrapped = BuddyDataEncryptionDetail::Wrap(created, accountKey);
  key = created;
  return wrapped;
}

bool BuddyDataEncryption::HasPublicKey(uint32_t accountId)
{
  return publicKeys.Has(accountId);
}

bool BuddyDataEncryption::HasGroupKey(uint32_t groupId)
{
  return groupKeys.Has(groupId);
}

std::wstring BuddyDataEncryption::DecryptStringWithGroupKey(uint32_t groupId,
                                                            const kxhelper::ByteArrayTuple& ciphertext)
{
  return StoredDataEncryption::DecryptWString(groupKeys.Get(groupId), ciphertext, BuddyDataEncryptionDetail::CBC);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::DecryptWithGroupKey(uint32_t groupId,
                                                                  const kxhelper::ByteArrayTuple& ciphertext,
                                                                  uint32_t blockCipherMode)
{
  return StoredDataEncryption::DecryptData(groupKeys.Get(groupId), ciphertext, blockCipherMode);
}

boost::shared_ptr<CryptoKeyAES> BuddyDataEncryption::DecryptKeyWithGroupKey(uint32_t groupId,
                                                                            const kxhelper::ByteArrayTuple& ciphertext,
                                                                            uint32_t blockCipherMode)
{
  const kxhelper::ByteArrayTuple keyBytes = DecryptWithGroupKey(groupId, ciphertext, blockCipherMode);
  const kxhelper::ScopedWipe wipeKeyBytes(keyBytes);
  return BuddyDataEncryptionDetail::CreateAESKey(keyBytes);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::EncryptStringWithGroupKey(uint32_t groupId, const std::wstring& text)
{
  return StoredDataEncryption::EncryptWString(groupKeys.Get(groupId), text, BuddyDataEncryptionDetail::CBC);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::EncryptWithGroupKey(uint32_t groupId,
                                                                  const kxhelper::ByteArrayTuple& plaintext,
                                                                  uint32_t blockCipherMode)
{
  return StoredDataEncryption::EncryptData(groupKeys.Get(groupId), plaintext, blockCipherMode);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportAccountKey()
{
  return BuddyDataEncryptionDetail::Wrap(accountKey, passwordKey);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportAccountKeyForSecret(const std::wstring& newSecret)
{
  return BuddyDataEncryptionDetail::Wrap(accountKey, StoredDataEncryption::CreatePasswordKey(newSecret));
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportAccountKeyForPublicKey(uint32_t accountId)
{
  return BuddyDataEncryptionDetail::Wrap(accountKey, publicKeys.Get(accountId));
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportAccountKeyForMasterKey(int32_t masterKeyId)
{
  return BuddyDataEncryptionDetail::Wrap(accountKey, masterKeys.Get(masterKeyId));
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportGroupKeyForPublicKey(uint32_t groupId, uint32_t accountId)
{
  return BuddyDataEncryptionDetail::Wrap(groupKeys.Get(groupId), publicKeys.Get(accountId));
}

kxhelper::ByteArrayTuple BuddyDataEncryption::ExportGroupKey(uint32_t groupId)
{
  return BuddyDataEncryptionDetail::Wrap(groupKeys.Get(groupId), accountKey);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::DecryptWithMeetingKey(const kxhelper::ByteArrayTuple& ciphertext)
{
  return StoredDataEncryption::DecryptData(meetingKey, ciphertext, BuddyDataEncryptionDetail::CBC);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::EncryptWithMeetingKey(const kxhelper::ByteArrayTuple& plaintext)
{
  return StoredDataEncryption::EncryptData(meetingKey, plaintext, BuddyDataEncryptionDetail::CBC);
}

kxhelper::ByteArrayTuple BuddyDataEncryption::CreateMeetingKey()
{
  if (meetingKey.IsValid())
    throw BuddyDataException("BuddyDataEncryption::CreateMeetingKey: meeting key already set", 1);
  const StoredDataKeyHandle key = BuddyDataEncryptionDetail::CreateDataKey();
  const kxhelper::ByteArrayTuple wrapped = BuddyDataEncryptionDetail::Wrap(key, accountKey);
  meetingKey = key;
  return wrapped;
}

boost::shared_ptr<CryptoKeyRSA> BuddyDataEncryption::GetAccountPublicKey()
{
  return BuddyDataEncryptionDetail::ParsePublicKey(accountKey);
}

boost::shared_ptr<CryptoKey> BuddyDataEncryption::GetAccountKey()
{
  return StoredDataEncryptionLowLevel::GetInstance()->GetKey(accountKey.GetKeyID());
}

boost::shared_ptr<CryptoKeyRSA> BuddyDataEncryption::GetStoredPublicKey(uint32_t accountId)
{
  const StoredDataKeyHandle key = publicKeys.Get(accountId);
  if (!key.IsValid())
    return boost::shared_ptr<CryptoKeyRSA>();
  return BuddyDataEncryptionDetail::ParsePublicKey(key);
}

StoredDataKeyHandle BuddyDataEncryption::GetAccountKeyHandle()
{
  return accountKey;
}

} // namespace kxencrypt
