#include "Core/Encryption/Cipher/CipherBase.h"

namespace kxencrypt
{

kxhelper::CByteArrayWrapper CipherBase::Encrypt(const kxhelper::CByteArrayWrapper& plaintext,
                                                const IRandomSource& random) const
{
  // Results are new buffers that nobody else holds, so sharing gives them their own copy.
  return kxhelper::CByteArrayWrapper(Encrypt(plaintext.GetTuple(), random), true);
}

kxhelper::CByteArrayWrapper CipherBase::Decrypt(const kxhelper::CByteArrayWrapper& ciphertext,
                                                const IRandomSource& random) const
{
  return kxhelper::CByteArrayWrapper(Decrypt(ciphertext.GetTuple(), random), true);
}

} // namespace kxencrypt
