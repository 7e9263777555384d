#include "Core/Encryption/Key/CryptoKeyAES.h"

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cstring>
#include <string>

namespace kxencrypt
{
namespace CryptoKeyAESDetail
{

constexpr uint64_t GeneratedKeyLength = 32;

// The AES key length nearest to a length: 16 up to 16, 32 from 32, else the next multiple of 8.
uint64_t ValidKeyLength(uint64_t length)
{
  if (length <= 16)
    return 16;
  if (length >= 32)
    return 32;
  return (length + 7) / 8 * 8;
}

} // namespace CryptoKeyAESDetail

CryptoKeyAES::CryptoKeyAES(bool isWrapping, const IRandomSource& source)
  : CryptoKey(KeyTypeAES, isWrapping)
{
  // Drawn straight into the wrapper's own (wiping) buffer.
  key = kxhelper::CByteArrayWrapper(CryptoKeyAESDetail::GeneratedKeyLength);
  RandomGenerator generator(source);
  generator.Fill(key.GetData(), static_cast<size_t>(key.GetLength()));
}

CryptoKeyAES::CryptoKeyAES(const kxhelper::ByteArrayTuple& packed)
  : CryptoKey(KeyTypeAES, false)
{
  const uint64_t offset = ReadHeader(packed);
  const uint64_t bodyLength = packed.get<0>() - offset;
  if (bodyLength != CryptoKeyAESDetail::ValidKeyLength(bodyLength))
    throw CryptoException("CryptoKeyAES: Invalid Keylength for AES Key: " + std::to_string(bodyLength),
                          int(CryptoError::InvalidKey));
  key = kxhelper::CByteArrayWrapper(packed.get<1>().get() + offset, bodyLength);
}

CryptoKeyAES::CryptoKeyAES(bool isWrapping, const kxhelper::ByteArrayTuple& randomData)
  : CryptoKey(KeyTypeAES, isWrapping)
{
  const uint64_t length = randomData.get<1>() ? randomData.get<0>() : 0;
  if (length < CryptoKeyAESDetail::GeneratedKeyLength)
    throw CryptoException("CryptoKeyAES: randomData too short for AES Key: " + std::to_string(length) +
                              " (needs at least 32)",
                          int(CryptoError::InvalidKey));
  key = kxhelper::CByteArrayWrapper(
      kxhelper::ByteArrayTuple(CryptoKeyAESDetail::GeneratedKeyLength, randomData.get<1>()), true);
}

CryptoKeyAES::CryptoKeyAES(int32_t type, bool isWrapping, const kxhelper::CByteArrayWrapper& keyBytes)
  : CryptoKey(type, isWrapping)
  , key(keyBytes)
{
}

kxhelper::ByteArrayTuple CryptoKeyAES::ExportKey() const
{
  const uint64_t total = StoredKeyHeader::Size + key.GetLength();
  if (total > 0xFFFF)
    throw CryptoException("Key too large", int(CryptoError::InvalidSize));
  kxhelper::ByteArrayTuple packed = kxhelper::MakeByteArrayTuple(total);
  unsigned char* bytes = packed.get<1>().get();
  WriteHeader(bytes, key.GetLength(), false);
  if (!key.IsEmpty())
    std::memcpy(bytes + StoredKeyHeader::Size, key.GetData(), key.GetLength());
  return packed;
}

kxhelper::ByteArrayTuple CryptoKeyAES::ExportPublicKey() const
{
  return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
}

} // namespace kxencrypt
