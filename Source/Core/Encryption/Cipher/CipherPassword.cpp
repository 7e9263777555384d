#include "Core/Encryption/Cipher/CipherPassword.h"

#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cstring>

namespace kxencrypt
{
namespace CipherPasswordDetail
{

const CryptoKeyPassword* RequirePasswordKey(const boost::shared_ptr<ICryptoKey>& key)
{
  const CryptoKeyPassword* passwordKey =
      (key && key->GetKeyType() == KeyTypePassword) ? dynamic_cast<const CryptoKeyPassword*>(key.get()) : nullptr;
  if (!passwordKey)
    throw CryptoException("StoredDataCipherPassword: Non Password key in Password crypto",
                          int(CryptoError::InternalError));
  return passwordKey;
}

[[noreturn]] void ThrowInvalidCiphertext(const std::string& message)
{
  throw CryptoException(message, int(CryptoError::InvalidCipherText));
}

} // namespace CipherPasswordDetail

CipherPassword::CipherPassword(const boost::shared_ptr<ICryptoKey>& key)
  : m_passwordKey(key)
  , m_password(CipherPasswordDetail::RequirePasswordKey(key))
{
}

kxhelper::ByteArrayTuple CipherPassword::Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                                 const IRandomSource& random) const
{
  RandomGenerator generator(random);
  const kxhelper::ByteArrayTuple salt = generator.GetBytes(SaltLength);
  const kxhelper::CByteArrayWrapper derived = m_password->DeriveKey(salt, KeyLength, Iterations);
  const kxhelper::ByteArrayTuple body = EncryptWithKey(plaintext, derived, random);
  const uint64_t bodyLength = body.get<1>() ? body.get<0>() : 0;

  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(HeaderLength + SaltLength + bodyLength);
  unsigned char* bytes = output.get<1>().get();
  kxhelper::LittleEndian::WriteU16(bytes, HeaderLength);
  kxhelper::LittleEndian::WriteU16(bytes + 2, Iterations);
  kxhelper::LittleEndian::WriteU16(bytes + 4, KeyLength);
  kxhelper::LittleEndian::WriteU16(bytes + 6, SaltLength);
  std::memcpy(bytes + HeaderLength, salt.get<1>().get(), SaltLength);
  if (bodyLength != 0)
    std::memcpy(bytes + HeaderLength + SaltLength, body.get<1>().get(), bodyLength);
  return output;
}

kxhelper::ByteArrayTuple CipherPassword::Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                                 const IRandomSource& random) const
{
  const unsigned char* input = ciphertext.get<1>().get();
  const uint64_t total = input ? ciphertext.get<0>() : 0;
  if (total < HeaderLength)
    CipherPasswordDetail::ThrowInvalidCiphertext("StoredDataCipherPassword::Decrypt: invalid ciphertext");
  const uint16_t headerLength = kxhelper::LittleEndian::ReadU16(input);
  const uint16_t iterations = kxhelper::LittleEndian::ReadU16(input + 2);
  const uint16_t keyLength = kxhelper::LittleEndian::ReadU16(input + 4);
  const uint16_t saltLength = kxhelper::LittleEndian::ReadU16(input + 6);
  if (total < uint64_t(headerLength) + saltLength)
    CipherPasswordDetail::ThrowInvalidCiphertext("StoredDataCipherPassword::Decrypt: invalid ciphertext (too small)");

  // Only lengths AES takes are derived: a stated length of up to 65,535 bytes would first cost up
  // to 1,024 PBKDF2 runs of the stated iteration count (seconds of work per forged input).
  if (keyLength != 0 && keyLength != 16 && keyLength != 24 && keyLength != 32)
    CipherPasswordDetail::ThrowInvalidCiphertext("StoredDataCipherPassword::Decrypt: invalid key length");
  const kxhelper::ByteArrayTuple salt = kxhelper::MakeByteArrayTuple(input + headerLength, saltLength);
  const kxhelper::CByteArrayWrapper derived = m_password->DeriveKey(salt, keyLength, iterations);
  const uint64_t bodyOffset = uint64_t(headerLength) + saltLength;
  // The body shares the caller's buffer (an aliasing view), no copy.
  const kxhelper::ByteArrayTuple body(
      total - bodyOffset,
      boost::shared_array<unsigned char>(ciphertext.get<1>(), ciphertext.get<1>().get() + bodyOffset));
  return DecryptWithKey(body, derived, random);
}

} // namespace kxencrypt
