#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Mac/ICryptoStream.h"
#include "Core/Encryption/Tests/AuthenticatedCipherTestSupport.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CryptoStreamTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::Slice;

const char* const Key = "feffe9928665731c6d6a8f9467308308";

kxhelper::ByteArrayTuple Pattern(uint64_t length)
{
  kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(length);
  for (uint64_t i = 0; i < length; ++i)
    bytes.get<1>()[i] = static_cast<unsigned char>(i * 13 + 5);
  return bytes;
}

// Runs the data through the stream in pieces of the given sizes (an empty piece included).
kxhelper::ByteArrayTuple Stream(kxencrypt::ICryptoStream& stream, const kxhelper::ByteArrayTuple& data,
                                const std::vector<uint64_t>& pieces)
{
  kxhelper::ByteArrayTuple out;
  uint64_t offset = 0;
  for (uint64_t piece : pieces)
  {
    out += stream.Put(Slice(data, offset, piece));
    offset += piece;
  }
  out += stream.Put(Slice(data, offset, data.get<0>() - offset));
  out += stream.Finish();
  return out;
}

template <typename Cipher>
void CheckStreams()
{
  const std::vector<unsigned char> ivPattern = {0xca, 0xfe, 0xba, 0xbe, 0x01};
  const kxhelper::ByteArrayTuple plaintext = Pattern(1000);
  const std::vector<uint64_t> pieces = {0, 1, 15, 16, 17, 0, 300};

  std::unique_ptr<kxencrypt::ICryptoStream> encryption;
  {
    // The stream outlives the cipher that made it.
    const Cipher cipher(kxencrypttest::MakeAesKey(Key));
    encryption = cipher.CreateEncryptionStream(kxencrypttest::FakeRandomSource(ivPattern));
  }
  const kxhelper::ByteArrayTuple streamed = Stream(*encryption, plaintext, pieces);

  const Cipher cipher(kxencrypttest::MakeAesKey(Key));
  // Exactly what Encrypt writes for the same IV.
  EXPECT_EQ(streamed, cipher.Encrypt(plaintext, kxencrypttest::FakeRandomSource(ivPattern)));
  EXPECT_EQ(cipher.Decrypt(streamed, kxencrypt::RandomSource()), plaintext);

  // Decryption: the caller strips the length field and the IV.
  const uint32_t ivSize = cipher.GetIVSize();
  const kxhelper::ByteArrayTuple iv = Slice(streamed, 4, ivSize);
  const kxhelper::ByteArrayTuple body = Slice(streamed, 4 + ivSize, streamed.get<0>() - 4 - ivSize);
  std::unique_ptr<kxencrypt::ICryptoStream> decryption = cipher.CreateDecryptionStream(iv);
  EXPECT_EQ(Stream(*decryption, body, pieces), plaintext);

  // A changed tag shows when the stream is finished.
  kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(body);
  changed.get<1>()[changed.get<0>() - 1] ^= 1;
  std::unique_ptr<kxencrypt::ICryptoStream> failing = cipher.CreateDecryptionStream(iv);
  failing->Put(changed);
  ExpectCryptoError([&] { failing->Finish(); },
                    "CryptoStream::Finish(): Error: \"HashVerificationFilter: message hash or MAC not valid\"", 6);
}

TEST(CryptoStreamGcm, StreamsMatchTheMessageFormat)
{
  CheckStreams<kxencrypt::CipherAESGCM>();
}

TEST(CryptoStreamEax, StreamsMatchTheMessageFormat)
{
  CheckStreams<kxencrypt::CipherAESEAX>();
}

// Without its length declared up front CCM cannot end a message: both streams are refused when
// they are made (the encryption stream used to hand out ciphertext and fail only at Finish).
TEST(CryptoStreamCcm, BothStreamsAreRefused)
{
  const kxencrypt::CipherAESCCM cipher(kxencrypttest::MakeAesKey(Key));
  for (bool encryption : {true, false})
  {
    try
    {
      if (encryption)
        cipher.CreateEncryptionStream(kxencrypt::RandomSource());
      else
        cipher.CreateDecryptionStream(kxencrypttest::FromHex("101112131415161718191a1b1c"));
      ADD_FAILURE();
    }
    catch (const kxencrypt::CryptoException& error)
    {
      ADD_FAILURE() << error.what();
    }
    catch (const std::runtime_error& error)
    {
      EXPECT_STREQ(error.what(), "Not supported");
    }
  }
}

} // namespace CryptoStreamTests
