#pragma once

#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

namespace kxencrypt
{

class IRandomSource;

// An AES key of 16, 24 or 32 bytes (type 2). Packed form: header + raw key bytes.
class CryptoKeyAES : public CryptoKey
{
public:
  // A new random 32-byte key.
  CryptoKeyAES(bool wrapping, const IRandomSource& source);
  // Import of a packed key; type must be 2, body 16, 24 or 32 bytes.
  explicit CryptoKeyAES(const kxhelper::ByteArrayTuple& packed);
  // The first 32 bytes of randomData, sharing its buffer; it must hold at least 32 bytes.
  CryptoKeyAES(bool wrapping, const kxhelper::ByteArrayTuple& randomData);

  kxhelper::ByteArrayTuple ExportKey() const override;
  // Empty: a symmetric key has no public form.
  kxhelper::ByteArrayTuple ExportPublicKey() const override;

  // The raw key bytes, as the AES ciphers set them.
  const kxhelper::CByteArrayWrapper& GetKey() const { return key; }

protected:
  // For the other AES key kinds (types 6 and 8): a key of that type over a copy of the bytes.
  CryptoKeyAES(int32_t keyType, bool wrapping, const kxhelper::CByteArrayWrapper& keyBytes);

  kxhelper::CByteArrayWrapper key;
};

} // namespace kxencrypt
