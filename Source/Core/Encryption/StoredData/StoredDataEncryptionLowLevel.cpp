#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"

#include "Core/Encryption/Cipher/ICipher.h"
#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Encryption/StoredData/IStoredDataCipherFactory.h"
#include "Core/Encryption/StoredData/StoredDataKeyFactory.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace kxencrypt
{

namespace StoredDataEncryptionLowLevelDetail
{

// Never destroyed: handles released while the process exits (from other static objects) must
// still find the store.
struct Globals
{
  std::mutex instanceLock;
  boost::shared_ptr<StoredDataEncryptionLowLevel> instance;
  std::mutex factoryLock;
  boost::shared_ptr<const IStoredDataCipherFactory> cipherFactory;
};

Globals& GetGlobals()
{
  static Globals* const globals = new Globals();
  return *globals;
}

[[noreturn]] void Throw(const std::string& message, CryptoError code)
{
  throw CryptoException(message, int(code));
}

boost::shared_ptr<ICipher> CreateCipher(const boost::shared_ptr<CryptoKey>& key, uint32_t blockCipherMode)
{
  boost::shared_ptr<const IStoredDataCipherFactory> factory;
  {
    Globals& globals = GetGlobals();
    std::lock_guard<std::mutex> guard(globals.factoryLock);
    factory = globals.cipherFactory;
  }
  if (!factory)
    Throw("StoredDataEncryptionLowLevel: no cipher factory installed", CryptoError::InternalError);
  boost::shared_ptr<ICipher> cipher = factory->CreateStoredDataCipher(key, blockCipherMode);
  if (!cipher)
    Throw("StoredDataEncryptionLowLevel: no cipher for the key", CryptoError::InternalError);
  return cipher;
}

} // namespace StoredDataEncryptionLowLevelDetail

kxstd::nn<boost::shared_ptr<StoredDataEncryptionLowLevel>> StoredDataEncryptionLowLevel::GetInstance()
{
  StoredDataEncryptionLowLevelDetail::Globals& globals = StoredDataEncryptionLowLevelDetail::GetGlobals();
  std::lock_guard<std::mutex> guard(globals.instanceLock);
  if (!globals.instance)
    globals.instance = boost::make_shared<StoredDataEncryptionLowLevel>();
  return kxstd::nn<boost::shared_ptr<StoredDataEncryptionLowLevel>>(globals.instance);
}

void StoredDataEncryptionLowLevel::SetCipherFactory(const boost::shared_ptr<const IStoredDataCipherFactory>& factory)
{
  StoredDataEncryptionLowLevelDetail::Globals& globals = StoredDataEncryptionLowLevelDetail::GetGlobals();
  std::lock_guard<std::mutex> guard(globals.factoryLock);
  globals.cipherFactory = factory;
}

StoredDataEncryptionLowLevel::StoredDataEncryptionLowLevel() = default;
StoredDataEncryptionLowLevel::~StoredDataEncryptionLowLevel() = default;

uint64_t StoredDataEncryptionLowLevel::CreateAESKey(bool wrapping)
{
  return store.Add(StoredDataKeyFactory::CreateAESKey(wrapping));
}

uint64_t StoredDataEncryptionLowLevel::CreateRSAKey(bool wrapping)
{
  return store.Add(StoredDataKeyFactory::CreateRSAKey(wrapping));
}

uint64_t StoredDataEncryptionLowLevel::CreatePasswordKey(const std::wstring& password)
{
  return store.Add(StoredDataKeyFactory::CreatePasswordKey(password));
}

uint64_t StoredDataEncryptionLowLevel::CreateWellKnownKey(int32_t wellKnownId)
{
  return store.Add(StoredDataKeyFactory::CreateWellKnownKey(wellKnownId));
}

uint64_t StoredDataEncryptionLowLevel::ImportKey(uint64_t wrappingKeyID, const kxhelper::ByteArrayTuple& wrappedKey,
                                                 uint32_t blockCipherMode)
{
  const boost::shared_ptr<CryptoKey> wrappingKey = FindKey(wrappingKeyID, "StoredDataEncryptionLowLevel::ImportKey");
  if (!wrappingKey->IsWrappingKey())
    StoredDataEncryptionLowLevelDetail::Throw("StoredDataEncryptionLowLevel::ImportKey: Data key used for Import!",
                                              CryptoError::DataKeyUsedForImportExport);
  if (!wrappingKey->IsSecret())
    StoredDataEncryptionLowLevelDetail::Throw("StoredDataEncryptionLowLevel::ImportKey: No decryption key available!",
                                              CryptoError::InvalidOperation);
  const kxhelper::ByteArrayTuple packed = StoredDataEncryptionLowLevelDetail::CreateCipher(wrappingKey, blockCipherMode)
                                              ->Decrypt(wrappedKey, RandomSource());
  // The key object keeps its own copy; the unwrapped bytes go.
  const kxhelper::ScopedWipe wipePacked(packed);
  return store.Add(StoredDataKeyFactory::ImportKey(packed));
}

uint64_t StoredDataEncryptionLowLevel::ImportPublicKey(const kxhelper::ByteArrayTuple& packedKey)
{
  const boost::shared_ptr<CryptoKey> key = StoredDataKeyFactory::ImportKey(packedKey);
  // An RSA public wrapping key: an AES key with its secret bit cleared is no public key.
  if (key->GetKeyType() != KeyTypeRSA || !key->IsWrappingKey() || key->IsSecret())
    StoredDataEncryptionLowLevelDetail::Throw(
        "StoredDataEncryptionLowLevel::ImportPublicKey: not a valid key to import!", CryptoError::InvalidKey);
  return store.Add(key);
}

uint64_t StoredDataEncryptionLowLevel::ImportPlainKey(const kxhelper::ByteArrayTuple& packedKey)
{
  return store.Add(StoredDataKeyFactory::ImportKey(packedKey));
}

kxhelper::ByteArrayTuple StoredDataEncryptionLowLevel::ExportSecretKey(uint64_t wrappingKeyID, uint64_t keyID,
                                                                       uint32_t blockCipherMode)
{
  const boost::shared_ptr<CryptoKey> wrappingKey =
      FindKey(wrappingKeyID, "StoredDataEncryptionLowLevel::ExportSecretKey");
  if (!wrappingKey->IsWrappingKey())
    StoredDataEncryptionLowLevelDetail::Throw(
        "StoredDataEncryptionLowLevel::ExportSecretKey: Data key used for Export!",
        CryptoError::DataKeyUsedForImportExport);
  const boost::shared_ptr<CryptoKey> key = FindKey(keyID, "StoredDataEncryptionLowLevel::ExportSecretKey");
  // Wrapping an empty secret form would hand out a ciphertext that imports as no key at all.
  const char* const noSecretForm = "StoredDataEncryptionLowLevel::ExportSecretKey: key has no secret form!";
  if (!key->IsSecret())
    StoredDataEncryptionLowLevelDetail::Throw(noSecretForm, CryptoError::InvalidKey);
  const kxhelper::ByteArrayTuple packed = key->ExportKey();
  const kxhelper::ScopedWipe wipePacked(packed);
  if (ByteArrayHelper::IsEmpty(packed))
    StoredDataEncryptionLowLevelDetail::Throw(noSecretForm, CryptoError::InvalidKey);
  return StoredDataEncryptionLowLevelDetail::CreateCipher(wrappingKey, blockCipherMode)
      ->Encrypt(packed, RandomSource());
}

kxhelper::ByteArrayTuple StoredDataEncryptionLowLevel::ExportPublicKey(uint64_t keyID)
{
  return FindKey(keyID, "StoredDataEncryptionLowLevel::ExportPublicKey")->ExportPublicKey();
}

kxhelper::ByteArrayTuple StoredDataEncryptionLowLevel::EncryptData(uint64_t keyID,
                                                                   const kxhelper::ByteArrayTuple& plaintext,
                                                                   uint32_t blockCipherMode)
{
  const boost::shared_ptr<CryptoKey> key = FindKey(keyID, "StoredDataEncryptionLowLevel::EncryptData");
  if (key->IsWrappingKey())
    StoredDataEncryptionLowLevelDetail::Throw("StoredDataEncryptionLowLevel::EncryptData: wrapping key used!",
                                              CryptoError::WrappingKeyUsed);
  return StoredDataEncryptionLowLevelDetail::CreateCipher(key, blockCipherMode)->Encrypt(plaintext, RandomSource());
}

kxhelper::ByteArrayTuple StoredDataEncryptionLowLevel::DecryptData(uint64_t keyID,
                                                                   const kxhelper::ByteArrayTuple& ciphertext,
                                                                   uint32_t blockCipherMode)
{
  const boost::shared_ptr<CryptoKey> key = FindKey(keyID, "StoredDataEncryptionLowLevel::DecryptData");
  if (key->IsWrappingKey())
    StoredDataEncryptionLowLevelDetail::Throw("StoredDataEncryptionLowLevel::DecryptData: wrapping key used!",
                                              CryptoError::WrappingKeyUsed);
  return StoredDataEncryptionLowLevelDetail::CreateCipher(key, blockCipherMode)->Decrypt(ciphertext, RandomSource());
}

kxhelper::ByteArrayTuple StoredDataEncryptionLowLevel::Sign(uint64_t keyID, const kxhelper::ByteArrayTuple& data)
{
  const SignatureRSA_SHA2_512 signature(FindKey(keyID, "StoredDataEncryptionLowLevel::Sign"));
  return signature.Sign(data, RandomSource());
}

bool StoredDataEncryptionLowLevel::Verify(uint64_t keyID, const kxhelper::ByteArrayTuple& data,
                                          const kxhelper::ByteArrayTuple& signatureBytes)
{
  const SignatureRSA_SHA2_512 signature(FindKey(keyID, "StoredDataEncryptionLowLevel::Verify"));
  return signature.Verify(data, signatureBytes);
}

bool StoredDataEncryptionLowLevel::IsSecretKey(uint64_t keyID)
{
  const boost::shared_ptr<CryptoKey> key = store.Get(keyID);
  return key && key->IsSecret();
}

bool StoredDataEncryptionLowLevel::IsWrappingKey(uint64_t keyID)
{
  const boost::shared_ptr<CryptoKey> key = store.Get(keyID);
  return key && key->IsWrappingKey();
}

bool StoredDataEncryptionLowLevel::HasKey(uint64_t keyID)
{
  return static_cast<bool>(store.Get(keyID));
}

boost::shared_ptr<CryptoKey> StoredDataEncryptionLowLevel::GetKey(uint64_t keyID)
{
  return store.Get(keyID);
}

void StoredDataEncryptionLowLevel::RemoveKey(uint64_t keyID)
{
  store.Remove(keyID);
}

boost::shared_ptr<CryptoKey> StoredDataEncryptionLowLevel::FindKey(uint64_t keyID, const char* operation) const
{
  boost::shared_ptr<CryptoKey> key = store.Get(keyID);
  if (!key)
    StoredDataEncryptionLowLevelDetail::Throw(std::string(operation) + ": key not found", CryptoError::KeyNotFound);
  return key;
}

} // namespace kxencrypt
