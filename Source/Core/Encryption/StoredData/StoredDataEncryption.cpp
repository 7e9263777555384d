#include "Core/Encryption/StoredData/StoredDataEncryption.h"

#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Helper/Encryption/ConvertStringToByteArrayTuple.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxencrypt
{
namespace StoredDataEncryption
{

namespace StoredDataEncryptionDetail
{

StoredDataKeyHandle Own(uint64_t id)
{
  return StoredDataKeyHandle(boost::make_shared<StoredDataKeyHandle::ScopedKeyID>(id));
}

uint64_t KeyID(const StoredDataKeyHandle& key)
{
  if (key.GetKeyID() == 0)
    throw CryptoException("StoredDataKeyHandle: no key set", int(CryptoError::InvalidKey));
  return key.GetKeyID();
}

uint64_t WrappingKeyID(const StoredDataKeyHandle& wrappingKey)
{
  if (wrappingKey.GetKeyID() == 0)
    throw CryptoException("StoredDataKeyHandle: invalid wrapping key", int(CryptoError::InvalidKey));
  return wrappingKey.GetKeyID();
}

} // namespace StoredDataEncryptionDetail

StoredDataKeyHandle CreateKey(bool asymmetric, bool wrapping)
{
  const auto lowLevel = StoredDataEncryptionLowLevel::GetInstance();
  return StoredDataEncryptionDetail::Own(asymmetric ? lowLevel->CreateRSAKey(wrapping)
                                                    : lowLevel->CreateAESKey(wrapping));
}

StoredDataKeyHandle ImportPublicKey(const kxhelper::ByteArrayTuple& packedKey)
{
  return StoredDataEncryptionDetail::Own(StoredDataEncryptionLowLevel::GetInstance()->ImportPublicKey(packedKey));
}

StoredDataKeyHandle ImportKey(const StoredDataKeyHandle& wrappingKey, const kxhelper::ByteArrayTuple& wrappedKey,
                              uint32_t blockCipherMode)
{
  const uint64_t wrappingID = StoredDataEncryptionDetail::WrappingKeyID(wrappingKey);
  return StoredDataEncryptionDetail::Own(
      StoredDataEncryptionLowLevel::GetInstance()->ImportKey(wrappingID, wrappedKey, blockCipherMode));
}

StoredDataKeyHandle CreatePasswordKey(const std::wstring& password)
{
  return StoredDataEncryptionDetail::Own(StoredDataEncryptionLowLevel::GetInstance()->CreatePasswordKey(password));
}

StoredDataKeyHandle CreateWellKnownKey(int32_t wellKnownId)
{
  return StoredDataEncryptionDetail::Own(StoredDataEncryptionLowLevel::GetInstance()->CreateWellKnownKey(wellKnownId));
}

StoredDataKeyHandle AdoptKeyID(uint64_t keyID)
{
  return StoredDataEncryptionDetail::Own(keyID);
}

kxhelper::ByteArrayTuple EncryptData(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& plaintext,
                                     uint32_t blockCipherMode)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  return StoredDataEncryptionLowLevel::GetInstance()->EncryptData(id, plaintext, blockCipherMode);
}

kxhelper::ByteArrayTuple DecryptData(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                                     uint32_t blockCipherMode)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  return StoredDataEncryptionLowLevel::GetInstance()->DecryptData(id, ciphertext, blockCipherMode);
}

kxhelper::ByteArrayTuple EncryptWString(const StoredDataKeyHandle& key, const std::wstring& text,
                                        uint32_t blockCipherMode)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  const kxhelper::ByteArrayTuple plaintext =
      kxhelper::ConvertStringToByteArrayTuple(kxstd::ConvertToUtf8(text, false), true);
  return StoredDataEncryptionLowLevel::GetInstance()->EncryptData(id, plaintext, blockCipherMode);
}

std::string DecryptString(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                          uint32_t blockCipherMode)
{
  const kxhelper::ByteArrayTuple plaintext = DecryptData(key, ciphertext, blockCipherMode);
  const unsigned char* bytes = plaintext.get<1>().get();
  if (!bytes)
    return std::string();
  const unsigned char* end = bytes + plaintext.get<0>();
  return std::string(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(std::find(bytes, end, 0)));
}

std::wstring DecryptWString(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                            uint32_t blockCipherMode)
{
  return kxstd::ConvertFromUtf8(DecryptString(key, ciphertext, blockCipherMode), false);
}

kxhelper::ByteArrayTuple Sign(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& data)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  return StoredDataEncryptionLowLevel::GetInstance()->Sign(id, data);
}

bool Verify(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& data,
            const kxhelper::ByteArrayTuple& signature)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  return StoredDataEncryptionLowLevel::GetInstance()->Verify(id, data, signature);
}

kxhelper::ByteArrayTuple ExportSecretKey(const StoredDataKeyHandle& key, const StoredDataKeyHandle& wrappingKey,
                                         uint32_t blockCipherMode)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  const uint64_t wrappingID = StoredDataEncryptionDetail::WrappingKeyID(wrappingKey);
  return StoredDataEncryptionLowLevel::GetInstance()->ExportSecretKey(wrappingID, id, blockCipherMode);
}

kxhelper::ByteArrayTuple ExportPublicKey(const StoredDataKeyHandle& key)
{
  const uint64_t id = StoredDataEncryptionDetail::KeyID(key);
  return StoredDataEncryptionLowLevel::GetInstance()->ExportPublicKey(id);
}

} // namespace StoredDataEncryption
} // namespace kxencrypt
