#pragma once

// Shared pieces of the authenticated-AES tests: keys and a view onto the mode objects.

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"

#include <boost/make_shared.hpp>
#include <cryptopp/cryptlib.h>

#include <cstdio>
#include <memory>
#include <string>

namespace kxencrypttest
{

inline boost::shared_ptr<kxencrypt::ICryptoKey> MakeAesKey(const std::string& hex)
{
  char length[5];
  std::snprintf(length, sizeof(length), "%02x00", static_cast<unsigned>(hex.size() / 2));
  return boost::make_shared<kxencrypt::CryptoKeyAES>(FromHex("0800" + std::string(length) + "02000200" + hex));
}

// Opens the mode objects a cipher class uses, to run published vectors that carry associated
// data through exactly those objects.
template <typename Cipher>
class ModeView : public Cipher
{
public:
  using Cipher::Cipher;

  std::string EncryptWithHeader(const std::string& keyHex, const std::string& ivHex, const std::string& headerHex,
                                const std::string& plaintextHex) const
  {
    const std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode = this->CreateEncryption();
    const std::vector<unsigned char> key = BytesFromHex(keyHex), iv = BytesFromHex(ivHex),
                                     header = BytesFromHex(headerHex), plaintext = BytesFromHex(plaintextHex);
    mode->SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
    std::vector<unsigned char> output(plaintext.size() + mode->DigestSize());
    // Not EncryptAndAuthenticate: it sets the IV a second time, which breaks Crypto++'s EAX.
    if (mode->NeedsPrespecifiedDataLengths())
      mode->SpecifyDataLengths(header.size(), plaintext.size(), 0);
    mode->Update(header.data(), header.size());
    mode->ProcessString(output.data(), plaintext.data(), plaintext.size());
    mode->TruncatedFinal(output.data() + plaintext.size(), mode->DigestSize());
    return ToHex(kxhelper::MakeByteArrayTuple(output));
  }
};

} // namespace kxencrypttest

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/FakeCryptoKey.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <gtest/gtest.h>

namespace kxencrypttest
{

// What every authenticated cipher shares: the self-describing format, its length checks and the
// tag check over every byte after the length field.
template <typename Cipher>
void CheckAuthenticatedFormat(const std::string& name, uint32_t ivSize)
{
  const std::string key = "000102030405060708090a0b0c0d0e0f";
  const Cipher cipher(MakeAesKey(key));
  const kxencrypt::RandomSource random;
  const uint64_t overhead = 4 + ivSize + 16;

  const kxhelper::ByteArrayTuple empty = cipher.Encrypt(kxhelper::ByteArrayTuple(), random);
  ASSERT_EQ(empty.get<0>(), overhead);
  EXPECT_EQ(kxhelper::LittleEndian::ReadU32(empty.get<1>().get()), ivSize);
  const kxhelper::ByteArrayTuple emptyBack = cipher.Decrypt(empty, random);
  EXPECT_EQ(emptyBack.get<0>(), 0u);
  const kxhelper::ByteArrayTuple nothing = cipher.Decrypt(kxhelper::ByteArrayTuple(), random);
  EXPECT_EQ(nothing.get<0>(), 0u);

  const kxhelper::ByteArrayTuple plaintext = FromText("attack at dawn");
  const kxhelper::ByteArrayTuple a = cipher.Encrypt(plaintext, random);
  const kxhelper::ByteArrayTuple b = cipher.Encrypt(plaintext, random);
  ASSERT_EQ(a.get<0>(), plaintext.get<0>() + overhead);
  EXPECT_EQ(cipher.Decrypt(a, random), plaintext);
  EXPECT_EQ(cipher.Decrypt(b, random), plaintext);
  EXPECT_NE(Slice(a, 4, ivSize), Slice(b, 4, ivSize));
  EXPECT_NE(Slice(a, 4 + ivSize, a.get<0>() - 4 - ivSize), Slice(b, 4 + ivSize, b.get<0>() - 4 - ivSize));

  const std::string verificationFailed =
      name + ": Verification Failed!, error: \"HashVerificationFilter: message hash or MAC not valid\"";
  for (uint64_t position = 4; position < a.get<0>(); ++position)
  {
    SCOPED_TRACE(position);
    kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(a);
    changed.get<1>()[position] ^= 0x01;
    ExpectCryptoError([&] { cipher.Decrypt(changed, random); }, verificationFailed, 11);
  }
  const Cipher otherKey(MakeAesKey("ff0102030405060708090a0b0c0d0e0f"));
  ExpectCryptoError([&] { otherKey.Decrypt(a, random); }, verificationFailed, 11);

  const std::string tooShort = name + ": Invalid Ciphertext, error: \"Ciphertext too short\"";
  for (uint64_t n : {1, 2, 3})
    ExpectCryptoError([&] { cipher.Decrypt(Slice(a, 0, n), random); }, tooShort, 2);
  ExpectCryptoError([&] { cipher.Decrypt(Slice(a, 0, 4 + ivSize - 1), random); }, tooShort, 2);
  kxhelper::ByteArrayTuple longIv = kxhelper::CopyByteArrayTuple(a);
  kxhelper::LittleEndian::WriteU32(longIv.get<1>().get(), static_cast<uint32_t>(a.get<0>()));
  ExpectCryptoError([&] { cipher.Decrypt(longIv, random); }, tooShort, 2);
  // Less than a tag after the IV: what the decryption filter reports.
  ExpectCryptoError(
      [&] { cipher.Decrypt(Slice(a, 0, 4 + ivSize + 15), random); },
      name + ": Error Decrypting ciphertext, error: \"AuthenticatedDecryptionFilter: ciphertext truncated\"", 6);

  // The wrapper overloads, through the interface.
  const kxencrypt::ICipher& asInterface = cipher;
  const kxhelper::CByteArrayWrapper wrapped = asInterface.Encrypt(kxhelper::CByteArrayWrapper(plaintext, true), random);
  EXPECT_EQ(asInterface.Decrypt(wrapped, random).GetTuple(), plaintext);

  for (int32_t type : {1, 2, 3, 5, 7})
    ExpectCryptoError([&] { Cipher refused(boost::make_shared<FakeCryptoKey>(type)); },
                      "CipherSymetricAuthenticatedBase: Non AES key in AES crypto", 6);
}

} // namespace kxencrypttest
