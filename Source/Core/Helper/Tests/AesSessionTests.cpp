// The AES-256-OFB session cipher against NIST SP 800-38A (F.4.5) and openssl: key blobs, the
// per-packet restart with a sequence number, and what copies share.
#include "Core/Helper/Encryption/CAESEncryption.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <string>

namespace AesSessionTests
{

using namespace LegacyCryptoTestSupport;
using kxhelper::CAESEncryption;

// SP 800-38A, F.4.5 (OFB-AES256.Encrypt).
const Bytes kKey = BytesFromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIV = BytesFromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlaintext = BytesFromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kCiphertext = BytesFromHex("dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
                                       "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484");

const Bytes kNistBlob = Concat(kKey, kIV);

Bytes Process(CAESEncryption& aes, bool encrypt, Bytes data, uint64_t sequence = 0)
{
  const bool ok =
      encrypt ? aes.Encrypt(data.data(), data.size(), sequence) : aes.Decrypt(data.data(), data.size(), sequence);
  EXPECT_TRUE(ok);
  return data;
}

Bytes Export(const CAESEncryption& aes, bool encryption)
{
  Bytes blob(48);
  uint32_t length = 48;
  EXPECT_TRUE(encryption ? aes.ExportEncryptionKey(blob.data(), &length)
                         : aes.ExportDecryptionKey(blob.data(), &length));
  blob.resize(length);
  return blob;
}

TEST(AesSession, NistOfbVector)
{
  CAESEncryption aes;
  ASSERT_TRUE(aes.ImportEncryptionKey(kNistBlob.data(), 48));
  ASSERT_TRUE(aes.ImportDecryptionKey(kNistBlob.data(), 48));
  EXPECT_EQ(Process(aes, true, kPlaintext), kCiphertext);
  EXPECT_EQ(Process(aes, false, kCiphertext), kPlaintext);
  EXPECT_EQ(aes.GetKeyLength(), 32);
  EXPECT_EQ(aes.GetKeyLength() * 8, 256);
}

TEST(AesSession, CallsContinueTheKeyStream)
{
  CAESEncryption aes;
  ASSERT_TRUE(aes.ImportEncryptionKey(kNistBlob.data(), 48));
  // 5 + 5 bytes and then the rest, odd sizes across block boundaries.
  Bytes out = Process(aes, true, Bytes(kPlaintext.begin(), kPlaintext.begin() + 5));
  out = Concat(out, Process(aes, true, Bytes(kPlaintext.begin() + 5, kPlaintext.begin() + 10)));
  out = Concat(out, Process(aes, true, Bytes(kPlaintext.begin() + 10, kPlaintext.end())));
  EXPECT_EQ(out, kCiphertext);
}

TEST(AesSession, SequenceNumberRestartsTheStream)
{
  // The packet IV is the sequence number little-endian, then bytes 8 to 15 of the key set's IV:
  // sequence 0x0706050403020100 with this IV gives the NIST IV back.
  Bytes blob = kNistBlob;
  for (int i = 32; i < 40; ++i)
    blob[i] = 0xEE;
  CAESEncryption aes;
  ASSERT_TRUE(aes.ImportEncryptionKey(blob.data(), 48));
  const uint64_t sequence = 0x0706050403020100ull;
  EXPECT_EQ(Process(aes, true, kPlaintext, sequence), kCiphertext);
  EXPECT_EQ(Process(aes, true, kPlaintext, sequence), kCiphertext);

  // Sequence 0 continues after the second call: bytes 64 onwards of the NIST key stream.
  const Bytes zeros(32, 0);
  WriteTemp("zeros.bin", Bytes(96, 0));
  ASSERT_TRUE(Openssl("enc -aes-256-ofb -K " + ToHex(kKey) + " -iv " + ToHex(kIV) + " -in zeros.bin -out stream.bin"));
  const Bytes stream = ReadTemp("stream.bin");
  EXPECT_EQ(Process(aes, true, zeros), Bytes(stream.begin() + 64, stream.end()));

  // Without a restart the stream starts from the key set's own IV.
  CAESEncryption fresh;
  ASSERT_TRUE(fresh.ImportEncryptionKey(blob.data(), 48));
  EXPECT_NE(Process(fresh, true, kPlaintext), kCiphertext);
}

TEST(AesSession, KeyBlobLengths)
{
  zeliotest::LogCapture capture(0);
  CAESEncryption aes;
  const Bytes long49 = Concat(kNistBlob, Bytes(1, 0));
  for (uint32_t length : {0u, 47u, 49u})
  {
    capture.Clear();
    EXPECT_FALSE(aes.ImportEncryptionKey(long49.data(), length)) << length;
    EXPECT_FALSE(aes.ImportDecryptionKey(long49.data(), length)) << length;
    EXPECT_EQ(capture.Texts(), std::vector<std::wstring>(2, L"Reading session key failed: not enough data")) << length;
  }
  // A failed import leaves the direction as it was: still empty.
  Bytes data(4, 1);
  EXPECT_FALSE(aes.Encrypt(data.data(), 4, 0));
  EXPECT_FALSE(aes.Decrypt(data.data(), 4, 7));
  Bytes blob(76, 0xCC);
  uint32_t length = 76;
  EXPECT_FALSE(aes.ExportEncryptionKey(blob.data(), &length));
  EXPECT_EQ(data, Bytes(4, 1));

  ASSERT_TRUE(aes.ImportDecryptionKey(kNistBlob.data(), 48));
  length = 47;
  EXPECT_FALSE(aes.ExportDecryptionKey(blob.data(), &length));
  EXPECT_EQ(blob, Bytes(76, 0xCC));
  length = 76;
  EXPECT_TRUE(aes.ExportDecryptionKey(blob.data(), &length));
  EXPECT_EQ(length, 48u);
  EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 48), kNistBlob);
  EXPECT_EQ(blob[48], 0xCC);
  EXPECT_FALSE(aes.ExportEncryptionKey(blob.data(), &length));
}

TEST(AesSession, KeysFromASharedSecret)
{
  Bytes secret(64);
  for (size_t i = 0; i < secret.size(); ++i)
    secret[i] = static_cast<unsigned char>(i);
  // SHA-512 of the first 48 bytes (0 to 47), first 48 bytes of the digest, from Python's hashlib.
  const Bytes expected = BytesFromHex("622be417916f1b0e9ce8c952171b11b6d2e2932d6197cc17431b9ffdf03fd0ad"
                                      "b69b08dedaebdd0f94812bc2c670c894");

  CAESEncryption alice;
  CAESEncryption bob;
  ASSERT_TRUE(alice.SetKeysFromSecret(secret.data(), secret.size()));
  // Only the first 48 bytes count.
  secret[60] ^= 0xFF;
  ASSERT_TRUE(bob.SetKeysFromSecret(secret.data(), secret.size()));
  EXPECT_EQ(Export(alice, true), expected);
  EXPECT_EQ(Export(alice, false), expected);

  const Bytes message = ToBytes(std::string("session data in both directions"));
  EXPECT_EQ(Process(bob, false, Process(alice, true, message)), message);
  EXPECT_EQ(Process(alice, false, Process(bob, true, message)), message);

  zeliotest::LogCapture capture(0);
  CAESEncryption shortSecret;
  EXPECT_FALSE(shortSecret.SetKeysFromSecret(secret.data(), 47));
  EXPECT_TRUE(capture.Contains(L"CAESEncryption::SetKeysFromSecret: secret too short (47 bytes)"));
  Bytes data(4, 1);
  EXPECT_FALSE(shortSecret.Encrypt(data.data(), 4, 0));
}

TEST(AesSession, GeneratedKeysAreIndependentPerDirection)
{
  CAESEncryption aes;
  aes.GenerateKeys();
  const Bytes sendKey = Export(aes, true);
  const Bytes receiveKey = Export(aes, false);
  ASSERT_EQ(sendKey.size(), 48u);
  EXPECT_NE(sendKey, receiveKey);

  // The peer imports our send key as its receive key.
  CAESEncryption peer;
  ASSERT_TRUE(peer.ImportDecryptionKey(sendKey.data(), 48));
  const Bytes message = ToBytes(std::string("hello peer"));
  EXPECT_EQ(Process(peer, false, Process(aes, true, message)), message);

  // openssl agrees on what the generated key set means.
  WriteTemp("message.bin", message);
  ASSERT_TRUE(Openssl("enc -aes-256-ofb -K " + ToHex(Bytes(sendKey.begin(), sendKey.begin() + 32)) + " -iv " +
                      ToHex(Bytes(sendKey.begin() + 32, sendKey.end())) + " -in message.bin -out cipher.bin"));
  CAESEncryption again;
  ASSERT_TRUE(again.ImportEncryptionKey(sendKey.data(), 48));
  EXPECT_EQ(Process(again, true, message), ReadTemp("cipher.bin"));

  aes.GenerateKeys();
  EXPECT_NE(Export(aes, true), sendKey);
}

TEST(AesSession, ClonesShareTheKeyStreamUntilRekeyed)
{
  CAESEncryption original;
  ASSERT_TRUE(original.ImportEncryptionKey(kNistBlob.data(), 48));
  const boost::shared_ptr<kxhelper::CSymmetricEncryption> clone = original.Clone();
  CAESEncryption copy(original);

  // Three objects, one stream.
  Bytes out = Process(original, true, Bytes(kPlaintext.begin(), kPlaintext.begin() + 16));
  Bytes part(kPlaintext.begin() + 16, kPlaintext.begin() + 40);
  ASSERT_TRUE(clone->Encrypt(part.data(), part.size(), 0));
  out = Concat(Concat(out, part), Process(copy, true, Bytes(kPlaintext.begin() + 40, kPlaintext.end())));
  EXPECT_EQ(out, kCiphertext);

  // A new key on the copy leaves the others' stream alone.
  ASSERT_TRUE(copy.ImportEncryptionKey(kNistBlob.data(), 48));
  EXPECT_EQ(Process(copy, true, Bytes(kPlaintext.begin(), kPlaintext.begin() + 16)),
            Bytes(kCiphertext.begin(), kCiphertext.begin() + 16));
  EXPECT_EQ(Process(original, true, Bytes(16, 0)).size(), 16u);
  EXPECT_EQ(clone->GetKeyLength(), 32);
}

TEST(AesSession, CarriesPartnerKeysToo)
{
  CAESEncryption aes;
  const Bytes blob = ReadData("partner-exchange.pub.msblob");
  ASSERT_TRUE(aes.SetPartnerPublicKey(blob.data(), static_cast<uint32_t>(blob.size())));
  aes.GenerateKeys();
  // The negotiation sends the exported key set RSA-encrypted to the partner.
  const boost::shared_ptr<kxhelper::CSymmetricEncryption> clone = aes.Clone();
  Bytes keySet = Export(aes, true);
  keySet.resize(128);
  uint32_t length = 48;
  ASSERT_TRUE(clone->RSAEncrypt(keySet.data(), &length, 128));
  WriteTemp("block.bin", Reversed(keySet));
  ASSERT_TRUE(Openssl("pkeyutl -decrypt -keyform DER -inkey " + DataArg("partner-exchange.pk8.der") +
                      " -in block.bin -out plain.bin"));
  EXPECT_EQ(ReadTemp("plain.bin"), Export(aes, true));
}

} // namespace AesSessionTests
