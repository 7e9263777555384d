#include "Core/Encryption/Key/StoredDataKey.h"

#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

namespace kxencrypt
{

int32_t StoredDataKey::GetKeyType(const kxhelper::ByteArrayTuple& packed)
{
  const unsigned char* bytes = packed.get<1>().get();
  if (!bytes || packed.get<0>() < StoredKeyHeader::Size)
    throw CryptoException("StoredDataKey::GetKeyType: invalid key (no header)", int(CryptoError::InvalidKey));
  return StoredKeyHeader::Read(bytes).keyType;
}

} // namespace kxencrypt
