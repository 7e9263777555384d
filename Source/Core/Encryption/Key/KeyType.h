#pragma once

#include <cstdint>

namespace kxencrypt
{

// The key type numbers of the packed key header and of ICryptoKey::GetKeyType. 0 and 4 are not
// assigned.
enum KeyType : int32_t
{
  KeyTypeRSA = 1,
  KeyTypeAES = 2,
  KeyTypePassword = 3,
  KeyTypeMasterKey = 5, // a public RSA key that never exports
  KeyTypeAES6 = 6,      // an AES key kind the AES ciphers accept; no class here makes it
  KeyTypeMAC = 7,
  KeyTypeAES8 = 8, // an AES key kind the AES ciphers accept; no class here makes it
};

} // namespace kxencrypt
