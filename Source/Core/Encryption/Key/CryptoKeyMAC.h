#pragma once

#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

namespace kxencrypt
{

// A MAC key of any length (type 7). Packed form: header + raw key bytes.
class CryptoKeyMAC : public CryptoKey
{
public:
  // Import of a packed key (a ByteArrayTuple); type must be 7, the whole body is the key.
  explicit CryptoKeyMAC(const kxhelper::ByteArrayTuple& packed);
  // A key over a copy of the raw bytes (a CByteArrayWrapper): secret, not wrapping.
  explicit CryptoKeyMAC(const kxhelper::CByteArrayWrapper& rawKey);

  kxhelper::ByteArrayTuple ExportKey() const override;
  // Empty: a MAC key has no public form.
  kxhelper::ByteArrayTuple ExportPublicKey() const override;

  const kxhelper::CByteArrayWrapper& GetKey() const { return key; }
  uint64_t GetKeyLength() const { return key.GetLength(); }

private:
  kxhelper::CByteArrayWrapper key;
};

} // namespace kxencrypt
