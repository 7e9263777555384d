#pragma once

#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

namespace kxencrypt
{

// Authenticated encryption under an IV the caller chooses. The caller never reuses an IV under
// one key.
class SimpleCipher
{
public:
  virtual ~SimpleCipher();

  // Ciphertext followed by the 16-byte tag.
  virtual kxhelper::CByteArrayWrapper EncryptAuthenticated(const kxhelper::CByteArrayWrapper& plaintext,
                                                           const kxhelper::CByteArrayWrapper& iv) const = 0;
  virtual kxhelper::CByteArrayWrapper DecryptAuthenticated(const kxhelper::CByteArrayWrapper& ciphertextAndTag,
                                                           const kxhelper::CByteArrayWrapper& iv) const = 0;
};

} // namespace kxencrypt
