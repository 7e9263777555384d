// Key bytes, PBKDF2 outputs and the plaintext a decryption stream hands out live in buffers that
// are wiped when their last owner releases them. Freed memory is never read: each buffer must
// carry the wiping deleter, sized to its whole allocation.
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Mac/ICryptoStream.h"
#include "Core/Encryption/Mac/PasswordHashPBKDF2.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/AuthenticatedCipherTestSupport.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Helper/ByteArray/SecureWipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SecretWipingTests
{

using kxencrypttest::FromHex;
using kxencrypttest::Slice;

TEST(SecretWiping, KeysAndDerivedBytesLiveInWipingBuffers)
{
  const kxencrypt::RandomSource source;
  const kxencrypt::CryptoKeyPassword password(L"p\u00e4ssword");
  struct Case
  {
    const char* name;
    std::function<kxhelper::CByteArrayWrapper()> make;
    uint64_t length;
  };
  const Case cases[] = {
      {"generated AES key", [&] { return kxencrypt::CryptoKeyAES(false, source).GetKey(); }, 32},
      {"imported AES key",
       [] { return kxencrypt::CryptoKeyAES(FromHex("0800100002000200" + std::string(32, 'a'))).GetKey(); }, 16},
      {"imported MAC key", [] { return kxencrypt::CryptoKeyMAC(FromHex("0800030002000700abbccd")).GetKey(); }, 3},
      {"password key", [&] { return password.GetKey(); }, 64},
      {"key derived from the password key", [&] { return password.DeriveKey(FromHex("0102"), 24, 2); }, 24},
      {"PBKDF2 password hash",
       [] {
         return kxencrypt::PasswordHashPBKDF2::HashPassword("pw", kxhelper::CByteArrayWrapper("salt", 4), 2, 40).hash;
       },
       40},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const kxhelper::CByteArrayWrapper bytes = c.make();
    EXPECT_EQ(bytes.GetLength(), c.length);
    EXPECT_EQ(kxhelper::WipingBufferLength(bytes.GetBuffer()), c.length);
  }
}

// The stream's own staging buffer cannot be looked at from outside; what it hands out can.
TEST(SecretWiping, DecryptionStreamHandsOutWipingBuffers)
{
  const kxencrypt::CipherAESGCM cipher(kxencrypttest::MakeAesKey("feffe9928665731c6d6a8f9467308308"));
  kxhelper::ByteArrayTuple plaintext = kxhelper::MakeByteArrayTuple(100);
  for (uint64_t i = 0; i < 100; ++i)
    plaintext.get<1>()[i] = static_cast<unsigned char>(i);
  const kxhelper::ByteArrayTuple message = cipher.Encrypt(plaintext, kxencrypttest::FakeRandomSource({0xca, 0xfe}));
  const uint32_t ivSize = cipher.GetIVSize();
  const kxhelper::ByteArrayTuple body = Slice(message, 4 + ivSize, message.get<0>() - 4 - ivSize);

  const std::unique_ptr<kxencrypt::ICryptoStream> stream = cipher.CreateDecryptionStream(Slice(message, 4, ivSize));
  std::vector<kxhelper::ByteArrayTuple> outputs;
  // 3 bytes stay within the short-string buffer, 60 do not.
  outputs.push_back(stream->Put(Slice(body, 0, 3)));
  outputs.push_back(stream->Put(Slice(body, 3, 60)));
  outputs.push_back(stream->Put(Slice(body, 63, body.get<0>() - 63)));
  outputs.push_back(stream->Finish());
  kxhelper::ByteArrayTuple joined;
  for (const kxhelper::ByteArrayTuple& output : outputs)
  {
    if (output.get<0>() == 0)
      continue;
    EXPECT_EQ(kxhelper::WipingBufferLength(output.get<1>()), output.get<0>());
    joined += output;
  }
  EXPECT_EQ(joined, plaintext);
}

} // namespace SecretWipingTests
