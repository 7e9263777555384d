#include "Core/Helper/Encryption/LegacyCryptoKeys.h"

#include "Core/Helper/Logging/Log.h"

#include <mutex>
#include <string>

namespace kxhelper
{

namespace LegacyCryptoKeysDetail
{

struct Store
{
  std::mutex mutex;
  std::optional<LegacyCryptoKeys::Bytes> partnerPublic[2];
  std::optional<LegacyCryptoKeys::Bytes> partnerSignature[2];
  std::optional<LegacyCryptoKeys::Bytes> storageKey;
  std::optional<LegacyCryptoKeys::Bytes> storageIV;
};

Store& GetStore()
{
  static Store store;
  return store;
}

bool Set(std::optional<LegacyCryptoKeys::Bytes> Store::*slot, const LegacyCryptoKeys::Bytes& value, bool valid,
         const wchar_t* name)
{
  if (!valid)
  {
    // The name and the size only; the value is a secret.
    if (GetLogLevel() <= 300)
      Log(std::wstring(L"LegacyCryptoKeys: rejected ") + name + L" of " + std::to_wstring(value.size()) + L" bytes",
          300);
    return false;
  }
  Store& store = GetStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.*slot = value;
  return true;
}

bool SetIndexed(std::optional<LegacyCryptoKeys::Bytes> (Store::*slots)[2], bool alternate,
                const LegacyCryptoKeys::Bytes& value, const wchar_t* name)
{
  if (value.empty())
  {
    if (GetLogLevel() <= 300)
      Log(std::wstring(L"LegacyCryptoKeys: rejected empty ") + name, 300);
    return false;
  }
  Store& store = GetStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  (store.*slots)[alternate ? 1 : 0] = value;
  return true;
}

std::optional<LegacyCryptoKeys::Bytes> Get(const std::optional<LegacyCryptoKeys::Bytes>& slot)
{
  std::lock_guard<std::mutex> lock(GetStore().mutex);
  return slot;
}

} // namespace LegacyCryptoKeysDetail

bool LegacyCryptoKeys::SetDefaultPartnerPublicKeyBlob(const Bytes& blob)
{
  return LegacyCryptoKeysDetail::SetIndexed(&LegacyCryptoKeysDetail::Store::partnerPublic, false, blob,
                                            L"partner public key");
}

bool LegacyCryptoKeys::SetDefaultPartnerSignatureKeyBlob(const Bytes& blob)
{
  return LegacyCryptoKeysDetail::SetIndexed(&LegacyCryptoKeysDetail::Store::partnerSignature, false, blob,
                                            L"partner signature key");
}

bool LegacyCryptoKeys::SetAlternatePartnerPublicKeyBlob(const Bytes& blob)
{
  return LegacyCryptoKeysDetail::SetIndexed(&LegacyCryptoKeysDetail::Store::partnerPublic, true, blob,
                                            L"alternate partner public key");
}

bool LegacyCryptoKeys::SetAlternatePartnerSignatureKeyBlob(const Bytes& blob)
{
  return LegacyCryptoKeysDetail::SetIndexed(&LegacyCryptoKeysDetail::Store::partnerSignature, true, blob,
                                            L"alternate partner signature key");
}

bool LegacyCryptoKeys::SetStorageKey(const Bytes& key)
{
  return LegacyCryptoKeysDetail::Set(&LegacyCryptoKeysDetail::Store::storageKey, key, key.size() == StorageKeySize,
                                     L"storage key");
}

bool LegacyCryptoKeys::SetStorageIV(const Bytes& iv)
{
  return LegacyCryptoKeysDetail::Set(&LegacyCryptoKeysDetail::Store::storageIV, iv, iv.size() == StorageKeySize,
                                     L"storage IV");
}

std::optional<LegacyCryptoKeys::Bytes> LegacyCryptoKeys::GetPartnerPublicKeyBlob(bool alternate)
{
  return LegacyCryptoKeysDetail::Get(LegacyCryptoKeysDetail::GetStore().partnerPublic[alternate ? 1 : 0]);
}

std::optional<LegacyCryptoKeys::Bytes> LegacyCryptoKeys::GetPartnerSignatureKeyBlob(bool alternate)
{
  return LegacyCryptoKeysDetail::Get(LegacyCryptoKeysDetail::GetStore().partnerSignature[alternate ? 1 : 0]);
}

std::optional<LegacyCryptoKeys::Bytes> LegacyCryptoKeys::GetStorageKey()
{
  return LegacyCryptoKeysDetail::Get(LegacyCryptoKeysDetail::GetStore().storageKey);
}

std::optional<LegacyCryptoKeys::Bytes> LegacyCryptoKeys::GetStorageIV()
{
  return LegacyCryptoKeysDetail::Get(LegacyCryptoKeysDetail::GetStore().storageIV);
}

} // namespace kxhelper
