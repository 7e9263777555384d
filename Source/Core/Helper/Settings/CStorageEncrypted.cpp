#include "Core/Helper/Settings/CStorageEncrypted.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Encryption/PaddedAesByteArray.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"

#include <cryptopp/sha.h>

#include <cstring>

namespace kxhelper
{

namespace CStorageEncryptedDetail
{

constexpr uint64_t BlockSize = 16;

bool UsesNameKey(PropertyFlags flags)
{
  return (flags & PropertyFlag::CryptedNameKeyBit) != 0;
}

// SHA-256 over the key name's UTF-32 code units in machine byte order, no terminator.
ByteArrayTuple NameKey(const std::wstring& keyName)
{
  static_assert(sizeof(wchar_t) == 4, "wide texts are UTF-32");
  ByteArrayTuple key = MakeByteArrayTuple(CryptoPP::SHA256::DIGESTSIZE);
  CryptoPP::SHA256().CalculateDigest(key.get<1>().get(), reinterpret_cast<const CryptoPP::byte*>(keyName.data()),
                                     keyName.size() * sizeof(wchar_t));
  return key;
}

// The stored-data cipher leaves its zero fill (less than one block) on the value; the stored form
// carries no length, so the fill is taken to be every zero byte of the last block.
ByteArrayTuple StripZeroFill(const ByteArrayTuple& bytes)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  uint64_t kept = length;
  while (kept > 0 && length - kept < BlockSize - 1 && data[kept - 1] == 0)
    --kept;
  if (kept == length)
    return bytes;
  return ByteArrayTuple(kept, kept == 0 ? boost::shared_array<unsigned char>() : bytes.get<1>());
}

// Zero code units at the end of a text are the fill of the stored-data cipher.
std::wstring StripZeroUnits(std::wstring text)
{
  while (!text.empty() && text.back() == L'\0')
    text.pop_back();
  return text;
}

void ThrowEncryptFailure(const std::string& reason)
{
  const CEncryptionError error(reason);
  LogException(L"CStorageEncrypted::EncryptByteArray", error);
  throw error;
}

// Decrypts what the storage holds under the key: nothing when nothing is stored or it does not
// decrypt (logged). The stored-data cipher's fill stays.
std::optional<ByteArrayTuple> LoadDecrypted(StorageInterface& storage, const std::wstring& key, PropertyFlags flags)
{
  const std::optional<ByteArrayTuple> stored = storage.LoadByteArray(key);
  if (!stored)
    return std::nullopt;
  try
  {
    return CStorageEncrypted::DecryptByteArray(key, *stored, flags);
  }
  catch (const kxstd::CException& e)
  {
    LogException(L"CStorageEncrypted::LoadCryptedByteArray: DecryptByteArray()", e);
    return std::nullopt;
  }
}

} // namespace CStorageEncryptedDetail

CStorageEncrypted::~CStorageEncrypted() = default;

ByteArrayTuple CStorageEncrypted::EncryptByteArray(const std::wstring& keyName, const ByteArrayTuple& plain,
                                                   PropertyFlags flags)
{
  using namespace CStorageEncryptedDetail;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(plain);
  if (length == 0)
    return ByteArrayTuple(0, {});
  if (UsesNameKey(flags))
  {
    try
    {
      return EncryptByteArrayWithPadding(ByteArrayTuple(length, plain.get<1>()), NameKey(keyName));
    }
    catch (const CEncryptionError& e)
    {
      LogException(L"CStorageEncrypted::EncryptByteArray", e);
      throw;
    }
  }
  ByteArrayTuple encrypted = CEncryption::EncryptWithStorageKey(data, length);
  // The only failure of the stored-data cipher: its key is not configured.
  if (encrypted.get<0>() == 0)
    ThrowEncryptFailure("storage key is not configured");
  return encrypted;
}

ByteArrayTuple CStorageEncrypted::DecryptByteArray(const std::wstring& keyName, const ByteArrayTuple& stored,
                                                   PropertyFlags flags)
{
  using namespace CStorageEncryptedDetail;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(stored);
  if (stored.get<0>() == 0)
    return stored;
  if (length % BlockSize != 0 || length == 0)
    throw kxstd::CException("CStorageEncrypted::LoadCryptedByteArray(): invalid length");
  if (UsesNameKey(flags))
  {
    try
    {
      return DecryptByteArrayWithPadding(stored, NameKey(keyName));
    }
    catch (const CEncryptionError& e)
    {
      LogException(L"CStorageEncrypted::DecryptByteArray", e);
      throw;
    }
  }
  ByteArrayTuple decrypted = CEncryption::DecryptWithStorageKey(data, length);
  if (decrypted.get<0>() != length)
  {
    const CEncryptionError error("storage key is not configured");
    LogException(L"CStorageEncrypted::DecryptByteArray", error);
    throw error;
  }
  return decrypted;
}

void CStorageEncrypted::SaveCryptedByteArray(const std::wstring& key, const ByteArrayTuple& value, PropertyFlags flags)
{
  SaveByteArray(key, EncryptByteArray(key, value, flags));
}

std::optional<ByteArrayTuple> CStorageEncrypted::LoadCryptedByteArray(const std::wstring& key, PropertyFlags flags)
{
  using namespace CStorageEncryptedDetail;
  std::optional<ByteArrayTuple> bytes = LoadDecrypted(*this, key, flags);
  if (bytes && !UsesNameKey(flags))
    bytes = StripZeroFill(*bytes);
  return bytes;
}

void CStorageEncrypted::SaveCryptedString(const std::wstring& key, const std::wstring& value, PropertyFlags flags)
{
  // The UTF-32 code units and one zero unit.
  const uint64_t length = (value.size() + 1) * sizeof(wchar_t);
  ByteArrayTuple plain = MakeZeroedByteArrayTuple(length);
  std::memcpy(plain.get<1>().get(), value.data(), value.size() * sizeof(wchar_t));
  SaveCryptedByteArray(key, plain, flags);
}

std::optional<std::wstring> CStorageEncrypted::LoadCryptedString(const std::wstring& key, PropertyFlags flags)
{
  const std::optional<ByteArrayTuple> bytes = CStorageEncryptedDetail::LoadDecrypted(*this, key, flags);
  if (!bytes)
    return std::nullopt;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(*bytes);
  const uint64_t units = length / sizeof(wchar_t);
  std::wstring text;
  // The last whole unit counts as the terminator, whatever it holds.
  for (uint64_t i = 0; i + 1 < units; ++i)
  {
    wchar_t unit;
    std::memcpy(&unit, data + i * sizeof(wchar_t), sizeof(wchar_t));
    if (unit == 0)
      break;
    text.push_back(unit);
  }
  return text;
}

void CStorageEncrypted::SaveCryptedIntVector(const std::wstring& key, const std::vector<int32_t>& value,
                                             PropertyFlags flags)
{
  const uint32_t count = static_cast<uint32_t>(value.size());
  ByteArrayTuple plain = MakeByteArrayTuple(sizeof(uint32_t) + uint64_t(count) * sizeof(int32_t));
  std::memcpy(plain.get<1>().get(), &count, sizeof(count));
  if (count != 0)
    std::memcpy(plain.get<1>().get() + sizeof(count), value.data(), count * sizeof(int32_t));
  SaveCryptedByteArray(key, plain, flags);
}

std::optional<std::vector<int32_t>> CStorageEncrypted::LoadCryptedIntVector(const std::wstring& key,
                                                                            PropertyFlags flags)
{
  const std::optional<ByteArrayTuple> bytes = CStorageEncryptedDetail::LoadDecrypted(*this, key, flags);
  if (!bytes)
    return std::nullopt;
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(*bytes);
  if (length < 4 || length % 4 != 0)
  {
    LogF(200, L"CStorageEncrypted::LoadCryptedIntVector(): invalid length");
    return std::nullopt;
  }
  uint32_t count = 0;
  std::memcpy(&count, data, sizeof(count));
  if (count > 0x3FFFFFFEu || length < 4 * uint64_t(count) + 4)
  {
    LogF(300, L"CStorageEncrypted::LoadCryptedIntVector(): inconsistent data");
    return std::nullopt;
  }
  std::vector<int32_t> values(count);
  if (count != 0)
    std::memcpy(values.data(), data + 4, count * sizeof(int32_t));
  return values;
}

void CStorageEncrypted::SaveCryptedStringVector(const std::wstring& key, const std::vector<std::wstring>& value,
                                                PropertyFlags flags)
{
  std::vector<ByteArrayTuple> stored;
  stored.reserve(value.size());
  for (const std::wstring& element : value)
    stored.push_back(EncryptByteArray(key, ByteArrayHelper::FromWString(element, false), flags));
  SaveByteArrayVector(key, stored);
}

std::optional<std::vector<std::wstring>> CStorageEncrypted::LoadCryptedStringVector(const std::wstring& key,
                                                                                    PropertyFlags flags)
{
  const std::optional<std::vector<ByteArrayTuple>> stored = LoadByteArrayVector(key);
  if (!stored)
    return std::nullopt;
  std::vector<std::wstring> texts;
  texts.reserve(stored->size());
  for (const ByteArrayTuple& element : *stored)
  {
    try
    {
      const ByteArrayTuple bytes = DecryptByteArray(key, element, flags);
      texts.push_back(CStorageEncryptedDetail::StripZeroUnits(ByteArrayHelper::ToWString(bytes, false)));
    }
    catch (const kxstd::CException& e)
    {
      LogException(L"CStorageEncrypted::LoadCryptedStringVector(): DecryptByteArray(): ", e);
      return std::nullopt;
    }
  }
  return texts;
}

} // namespace kxhelper
