#pragma once

#include "Core/Encryption/Hash/CryptoHash.h"

namespace kxencrypt
{

// SHA-512: 64-byte digests.
class CryptoHashSHA2_512 : public CryptoHash
{
public:
  CryptoHashSHA2_512();
};

} // namespace kxencrypt
