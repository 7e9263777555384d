#pragma once

#include "Core/Encryption/Hash/CryptoHash.h"

namespace kxencrypt
{
// Weak hashes, kept for formats that need them; the namespace marks every use.
namespace broken
{

// MD5: 16-byte digests.
class CryptoHashMD5 : public CryptoHash
{
public:
  CryptoHashMD5();
};

} // namespace broken
} // namespace kxencrypt
