#pragma once

#include "Core/Encryption/Cipher/ICipher.h"

namespace kxencrypt
{

// Gives every cipher the CByteArrayWrapper overloads on top of its ByteArrayTuple operations.
// Subclasses that override the tuple operations bring these back with
// `using CipherBase::Encrypt; using CipherBase::Decrypt;`.
class CipherBase : public ICipher
{
public:
  using ICipher::Decrypt;
  using ICipher::Encrypt;
  // The input shared, the result in a buffer of its own.
  kxhelper::CByteArrayWrapper Encrypt(const kxhelper::CByteArrayWrapper& plaintext,
                                      const IRandomSource& random) const override;
  kxhelper::CByteArrayWrapper Decrypt(const kxhelper::CByteArrayWrapper& ciphertext,
                                      const IRandomSource& random) const override;
};

} // namespace kxencrypt
