#include "Core/Helper/Encryption/PasswordKeyDerivation.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/SecureWipe.h"

#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace kxhelper
{

namespace PasswordKeyDerivationDetail
{

constexpr uint64_t DefaultKeyLength = 32;
constexpr int DefaultIterations = 1000;

void Derive(const unsigned char* password, uint64_t passwordLength, const unsigned char* salt, uint64_t saltLength,
            boost::shared_array<unsigned char>& key, uint64_t& length, int iterations)
{
  if (length == 0)
    length = DefaultKeyLength;
  // A negative count would be a practically endless run once made unsigned.
  if (iterations <= 0)
    iterations = DefaultIterations;
  key = AllocateWipingSharedByteBuffer(length);
  const unsigned char none = 0;
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA1>().DeriveKey(
      key.get(), static_cast<size_t>(length), 0, password ? password : &none, static_cast<size_t>(passwordLength),
      salt ? salt : &none, static_cast<size_t>(saltLength), static_cast<unsigned int>(iterations), 0);
}

void DeriveWithSeed(const ByteArrayTuple& password, int saltSeed, boost::shared_array<unsigned char>& key,
                    uint64_t& length)
{
  const ByteArrayTuple seed = ByteArrayHelper::FromInt(saltSeed);
  unsigned char salt[CryptoPP::SHA1::DIGESTSIZE];
  CryptoPP::SHA1().CalculateDigest(salt, seed.get<1>().get(), static_cast<size_t>(seed.get<0>()));
  const auto [bytes, byteCount] = ByteArrayHelper::Detail::Bytes(password);
  Derive(bytes, byteCount, salt, sizeof(salt), key, length, DefaultIterations);
}

} // namespace PasswordKeyDerivationDetail

void DeriveKeyFromPassword(const std::wstring& password, int saltSeed, boost::shared_array<unsigned char>& key,
                           uint64_t& length)
{
  const ByteArrayTuple utf16 = ByteArrayHelper::FromWString(password, false);
  const ScopedWipe wipeUtf16(utf16);
  PasswordKeyDerivationDetail::DeriveWithSeed(utf16, saltSeed, key, length);
}

void DeriveKeyFromPassword(const ByteArrayTuple& password, int saltSeed, boost::shared_array<unsigned char>& key,
                           uint64_t& length)
{
  PasswordKeyDerivationDetail::DeriveWithSeed(password, saltSeed, key, length);
}

void DeriveKeyFromPassword(const ByteArrayTuple& password, const ByteArrayTuple& salt,
                           boost::shared_array<unsigned char>& key, uint64_t& length, int iterations)
{
  const auto [passwordBytes, passwordLength] = ByteArrayHelper::Detail::Bytes(password);
  const auto [saltBytes, saltLength] = ByteArrayHelper::Detail::Bytes(salt);
  PasswordKeyDerivationDetail::Derive(passwordBytes, passwordLength, saltBytes, saltLength, key, length, iterations);
}

} // namespace kxhelper
