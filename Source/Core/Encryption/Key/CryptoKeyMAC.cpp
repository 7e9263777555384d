#include "Core/Encryption/Key/CryptoKeyMAC.h"

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredKeyHeader.h"

#include <cstring>

namespace kxencrypt
{

CryptoKeyMAC::CryptoKeyMAC(const kxhelper::ByteArrayTuple& packed)
  : CryptoKey(KeyTypeMAC, false)
{
  const uint64_t offset = ReadHeader(packed);
  key = kxhelper::CByteArrayWrapper(packed.get<1>().get() + offset, packed.get<0>() - offset);
}

CryptoKeyMAC::CryptoKeyMAC(const kxhelper::CByteArrayWrapper& rawKey)
  : CryptoKey(KeyTypeMAC, false)
  , key(rawKey)
{
}

kxhelper::ByteArrayTuple CryptoKeyMAC::ExportKey() const
{
  const uint64_t bodyLength = key.IsEmpty() ? 0 : key.GetLength();
  kxhelper::ByteArrayTuple packed = kxhelper::MakeByteArrayTuple(StoredKeyHeader::Size + bodyLength);
  unsigned char* bytes = packed.get<1>().get();
  WriteHeader(bytes, bodyLength, false);
  if (bodyLength != 0)
    std::memcpy(bytes + StoredKeyHeader::Size, key.GetData(), bodyLength);
  return packed;
}

kxhelper::ByteArrayTuple CryptoKeyMAC::ExportPublicKey() const
{
  return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
}

} // namespace kxencrypt
