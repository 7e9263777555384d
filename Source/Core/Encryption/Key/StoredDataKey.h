#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxencrypt
{

class StoredDataKey
{
public:
  // The key type field of a packed key, unchecked otherwise (the key factory chooses the class
  // by it). Throws CryptoException "StoredDataKey::GetKeyType: invalid key (no header)", code 3,
  // below 8 bytes.
  static int32_t GetKeyType(const kxhelper::ByteArrayTuple& packed);
};

} // namespace kxencrypt
