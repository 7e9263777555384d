#include "Core/Encryption/Key/CryptoKeyPassword.h"

#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"
#include "Core/Encryption/Hash/Pbkdf2.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cryptopp/sha.h>

#include <string>

namespace kxencrypt
{

CryptoKeyPassword::CryptoKeyPassword(const std::wstring& password)
  : CryptoKey(KeyTypePassword, true)
{
  // Lenient: a strict conversion turns every malformed password into "", one shared key.
  std::string utf8 = kxstd::WStringToUtf8(password);
  CryptoHashSHA2_512 hash;
  hash.Update(utf8);
  kxhelper::SecureWipe(utf8);
  key = hash.FinalWrapped();
}

kxhelper::ByteArrayTuple CryptoKeyPassword::ExportKey() const
{
  throw CryptoException("CryptoKeyPassword::ExportKey: a password key has no packed form",
                        int(CryptoError::InvalidKey));
}

kxhelper::ByteArrayTuple CryptoKeyPassword::ExportPublicKey() const
{
  return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
}

kxhelper::CByteArrayWrapper CryptoKeyPassword::DeriveKey(const kxhelper::ByteArrayTuple& salt, uint64_t length,
                                                         uint32_t iterations) const
{
  if (length < 1 || length > 0xFFFFFFFFull)
    throw CryptoException("StoredDataKeyPassword:: invalid requested keylength", int(CryptoError::InvalidCipherText));
  kxhelper::CByteArrayWrapper derived(length);
  const unsigned char* saltBytes = salt.get<1>().get();
  const size_t saltLength = saltBytes ? static_cast<size_t>(salt.get<0>()) : 0;
  DerivePbkdf2<CryptoPP::SHA512>(derived.GetData(), static_cast<size_t>(length), key.GetData(),
                                 static_cast<size_t>(key.GetLength()), saltBytes, saltLength, iterations);
  return derived;
}

} // namespace kxencrypt
