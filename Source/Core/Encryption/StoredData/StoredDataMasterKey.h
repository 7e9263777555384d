#pragma once

#include "Core/Encryption/Key/CryptoKeyRSA.h"

#include <cstdint>

namespace kxencrypt
{

// One of the two master keys (type 5): a public RSA key that wraps copies of account keys for
// whoever holds its private half, which the client never has. Not secret, always wrapping,
// never exported. Its modulus comes from IMasterKeySettings.
class StoredDataMasterKey : public CryptoKeyRSA
{
public:
  // 0 the production key, 1 the test key. Throws CryptoException, code 9,
  // "StoredDataKeyFactory::CreateWellKnownKey: unknown key" for any other id, and
  // "StoredDataKeyFactory::CreateWellKnownKey: master key not configured" when the settings hold
  // no modulus for it.
  explicit StoredDataMasterKey(int32_t wellKnownId);

  // Whether the settings hold a usable modulus for the id (0 or 1), so that the constructor
  // does not throw "master key not configured".
  static bool IsConfigured(int32_t wellKnownId);

  // Throws CryptoException, code 3: there is no secret form to export.
  kxhelper::ByteArrayTuple ExportKey() const override;
  // Empty: a master key is built in, never handed around.
  kxhelper::ByteArrayTuple ExportPublicKey() const override;

  int32_t GetWellKnownId() const { return wellKnownId; }

private:
  int32_t wellKnownId;
};

} // namespace kxencrypt
