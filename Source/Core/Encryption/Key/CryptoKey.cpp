#include "Core/Encryption/Key/CryptoKey.h"

#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

namespace kxencrypt
{

CryptoKey::CryptoKey(int32_t type, bool isWrapping)
  : keyType(type)
  , wrapping(isWrapping)
{
}

uint64_t CryptoKey::ReadHeader(const kxhelper::ByteArrayTuple& packed)
{
  const unsigned char* bytes = packed.get<1>().get();
  const uint64_t length = bytes ? packed.get<0>() : 0;
  if (length < StoredKeyHeader::Size)
    throw CryptoException("StoredDataKey::GetKeyType: invalid key (no header)", int(CryptoError::InvalidKey));
  const StoredKeyHeader header = StoredKeyHeader::Read(bytes);
  if (length != uint64_t(header.headerSize) + header.bodyLength)
    throw CryptoException("StoredDataKey::GetKeyType: invalid key (header missmatch)", int(CryptoError::InvalidKey));
  if (int32_t(header.keyType) != keyType)
    throw CryptoException("StoredDataKey::GetKeyType: invalid keytype", int(CryptoError::InvalidKey));
  secret = (header.flags & StoredKeyHeader::FlagSecret) != 0;
  wrapping = (header.flags & StoredKeyHeader::FlagWrapping) != 0;
  return header.headerSize;
}

void CryptoKey::WriteHeader(unsigned char* buffer, uint64_t bodyLength, bool publicOnly) const
{
  if (bodyLength > 0xFFFF)
    throw CryptoException("Key too large", int(CryptoError::InvalidSize));
  StoredKeyHeader header;
  header.headerSize = StoredKeyHeader::Size;
  header.bodyLength = static_cast<uint16_t>(bodyLength);
  header.flags = static_cast<uint16_t>(((secret && !publicOnly) ? StoredKeyHeader::FlagSecret : 0) |
                                       (wrapping ? StoredKeyHeader::FlagWrapping : 0));
  header.keyType = static_cast<uint16_t>(keyType);
  header.Write(buffer);
}

} // namespace kxencrypt
