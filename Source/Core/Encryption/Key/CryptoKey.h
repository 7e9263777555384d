#pragma once

#include "Core/Encryption/Key/ICryptoKey.h"

#include <cstdint>

namespace kxencrypt
{

// Base of every key class: the type number and the two flags of the packed header.
class CryptoKey : public ICryptoKey
{
public:
  CryptoKey(const CryptoKey&) = delete;
  CryptoKey& operator=(const CryptoKey&) = delete;

  int32_t GetKeyType() const override { return keyType; }
  bool IsSecret() const override { return secret; }
  bool IsWrappingKey() const override { return wrapping; }

protected:
  // secret starts true.
  CryptoKey(int32_t keyType, bool wrapping);

  // Checks a packed key for this object (length, header/body agreement, key type), takes the
  // secret and wrapping flags from it and returns the body offset. Throws CryptoException, code 3.
  uint64_t ReadHeader(const kxhelper::ByteArrayTuple& packed);
  // Writes the 8-byte header into buffer. Throws CryptoException "Key too large", code 8, when
  // the body length does not fit 16 bits.
  void WriteHeader(unsigned char* buffer, uint64_t bodyLength, bool publicOnly) const;

  bool secret = true;
  int32_t keyType;
  bool wrapping;
};

} // namespace kxencrypt
