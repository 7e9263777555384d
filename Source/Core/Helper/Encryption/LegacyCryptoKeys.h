#pragma once

// The keys and IVs that the legacy ciphers used to carry built in. They are constants of the
// deployment and now come from the installation's configuration: the composition root sets them
// once at start-up, before any cipher needs them. Everything is empty until then, and an
// operation that needs an unset value fails with its own error result (never with a zero key).
// The values are secrets: nothing here logs them.

#include <cstdint>
#include <optional>
#include <vector>

namespace kxhelper
{

class LegacyCryptoKeys
{
public:
  using Bytes = std::vector<unsigned char>;

  // Size of the storage key and of the storage IV (AES-128-CBC).
  static constexpr size_t StorageKeySize = 16;

  // The master server's partner keys as public-key blobs (148 bytes for its 1024-bit keys): the
  // default set and the alternate set, each a public (exchange) key and a signature key. An
  // empty blob is refused.
  static bool SetDefaultPartnerPublicKeyBlob(const Bytes& blob);
  static bool SetDefaultPartnerSignatureKeyBlob(const Bytes& blob);
  static bool SetAlternatePartnerPublicKeyBlob(const Bytes& blob);
  static bool SetAlternatePartnerSignatureKeyBlob(const Bytes& blob);

  // The storage cipher's key and IV; anything but 16 bytes is refused.
  static bool SetStorageKey(const Bytes& key);
  static bool SetStorageIV(const Bytes& iv);

  // Empty when not set.
  static std::optional<Bytes> GetPartnerPublicKeyBlob(bool alternate);
  static std::optional<Bytes> GetPartnerSignatureKeyBlob(bool alternate);
  static std::optional<Bytes> GetStorageKey();
  static std::optional<Bytes> GetStorageIV();
};

} // namespace kxhelper
