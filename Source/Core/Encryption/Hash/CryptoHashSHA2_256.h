#pragma once

#include "Core/Encryption/Hash/CryptoHash.h"

namespace kxencrypt
{

// SHA-256: 32-byte digests.
class CryptoHashSHA2_256 : public CryptoHash
{
public:
  CryptoHashSHA2_256();
};

} // namespace kxencrypt
