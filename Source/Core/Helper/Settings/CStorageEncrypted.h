#pragma once

#include "Core/Helper/Settings/StorageInterface.h"

namespace kxhelper
{

// The encrypted operations of a storage, on top of its plain byte-array operations. The key's
// flags choose the cipher:
// - with bit 40 (type codes 0x108, 0x120, 0x142, 0x148): AES-256-CBC with PKCS#7 padding and a
//   random IV in front, keyed by the SHA-256 of the key name's UTF-32 code units;
// - otherwise (0x88, 0xA0, 0xC2, 0xC8): the stored-data cipher, AES-128-CBC with the
//   installation's storage key and IV (LegacyCryptoKeys), zero-filled to a multiple of 16.
// A value that cannot be decrypted (damaged, cut short, a wrong or missing key) is logged and
// loads as nothing, never as an empty value; a value that cannot be encrypted is not written
// (the write throws CEncryptionError, which the persistent domain logs).
class CStorageEncrypted : public StorageInterface
{
public:
  ~CStorageEncrypted() override;

  void SaveCryptedString(const std::wstring& key, const std::wstring& value, PropertyFlags flags) override;
  std::optional<std::wstring> LoadCryptedString(const std::wstring& key, PropertyFlags flags) override;
  void SaveCryptedByteArray(const std::wstring& key, const ByteArrayTuple& value, PropertyFlags flags) override;
  std::optional<ByteArrayTuple> LoadCryptedByteArray(const std::wstring& key, PropertyFlags flags) override;
  std::optional<std::vector<int32_t>> LoadCryptedIntVector(const std::wstring& key, PropertyFlags flags) override;
  void SaveCryptedIntVector(const std::wstring& key, const std::vector<int32_t>& value, PropertyFlags flags) override;
  std::optional<std::vector<std::wstring>> LoadCryptedStringVector(const std::wstring& key,
                                                                   PropertyFlags flags) override;
  void SaveCryptedStringVector(const std::wstring& key, const std::vector<std::wstring>& value,
                               PropertyFlags flags) override;

  // E(x) with the cipher that the flags choose; the empty array for an empty one. Throws
  // CEncryptionError when the value cannot be encrypted.
  static ByteArrayTuple EncryptByteArray(const std::wstring& keyName, const ByteArrayTuple& plain, PropertyFlags flags);
  // The inverse; the empty array for an empty one. Throws kxstd::CException
  // ("CStorageEncrypted::LoadCryptedByteArray(): invalid length") for a length that is no
  // multiple of 16, and CEncryptionError when the bytes do not decrypt. The stored-data
  // cipher's zero fill stays.
  static ByteArrayTuple DecryptByteArray(const std::wstring& keyName, const ByteArrayTuple& stored,
                                         PropertyFlags flags);
};

} // namespace kxhelper
