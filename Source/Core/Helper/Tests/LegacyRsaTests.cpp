// The legacy RSA helper against the openssl tool: keys and blobs written by each side are read by
// the other, PKCS#1 v1.5 blocks and MD5 signatures cross in both directions (reversed, as the
// format stores them), and the signed envelope holds together. Test keys come from
// Data/LegacyCrypto/make-keys.sh; only the generation test makes keys of its own.
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace LegacyRsaTests
{

using namespace LegacyCryptoTestSupport;
using kxhelper::CEncryption;
using testing::HasSubstr;
using testing::StartsWith;

const std::string kOwnExchange = "own-exchange.pk8.der";
const std::string kOwnSignature = "own-signature.pk8.der";

void LoadOwnKeys()
{
  const Bytes exchange = ReadData(kOwnExchange);
  const Bytes signature = ReadData(kOwnSignature);
  ASSERT_TRUE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
}

Bytes OwnPublicBlob(int keyType)
{
  Bytes blob(1000);
  uint32_t length = static_cast<uint32_t>(blob.size());
  EXPECT_TRUE(CEncryption::GetOwnPublicKeyBlob(keyType, blob.data(), &length));
  blob.resize(length);
  return blob;
}

Bytes OwnPrivateKey(int keyType)
{
  Bytes key(1000);
  uint32_t length = static_cast<uint32_t>(key.size());
  EXPECT_TRUE(CEncryption::GetPrivateKey(keyType, key.data(), &length));
  key.resize(length);
  return key;
}

bool SetPartnerKey(CEncryption& encryption, const Bytes& blob, bool signature)
{
  const uint32_t length = static_cast<uint32_t>(blob.size());
  return signature ? encryption.SetPartnerSignatureKey(blob.data(), length)
                   : encryption.SetPartnerPublicKey(blob.data(), length);
}

CryptoPP::InvertibleRSAFunction DecodePkcs8(const Bytes& der)
{
  CryptoPP::ByteQueue queue;
  queue.Put(der.data(), der.size());
  CryptoPP::InvertibleRSAFunction key;
  key.BERDecode(queue);
  return key;
}

Bytes EncodePkcs8(const CryptoPP::InvertibleRSAFunction& key)
{
  CryptoPP::ByteQueue queue;
  key.DEREncode(queue);
  Bytes der(static_cast<size_t>(queue.CurrentSize()));
  queue.Get(der.data(), der.size());
  return der;
}

// The public key in openssl's own DER form, for comparing what two files hold.
Bytes OpensslPublicDer(const std::string& inputArguments)
{
  EXPECT_TRUE(Openssl("pkey " + inputArguments + " -pubout -outform DER -out pub.der")) << inputArguments;
  return ReadTemp("pub.der");
}

// ---------------------------------------------------------------------------------------------
// Own keys and public-key blobs

TEST(KeyBlob, OwnPublicBlobsAreOpensslsPublicKeyBlobs)
{
  LoadOwnKeys();
  // openssl writes the exchange key's blob byte for byte as we do.
  EXPECT_EQ(OwnPublicBlob(CEncryption::ExchangeKey), ReadData("own-exchange.pub.msblob"));
  // Key type 2, like every type other than 1, is the exchange key.
  EXPECT_EQ(OwnPublicBlob(2), ReadData("own-exchange.pub.msblob"));
  // The signature key's blob differs in the algorithm id only (openssl always writes 0xA400).
  Bytes expected = ReadData("own-signature.pub.msblob");
  expected[5] = 0x24;
  const Bytes signatureBlob = OwnPublicBlob(CEncryption::SignatureKey);
  EXPECT_EQ(signatureBlob, expected);
  EXPECT_EQ(signatureBlob.size(), CEncryption::PublicKeyBlobSize);

  // And openssl reads ours as the same public key.
  WriteTemp("ours.msblob", signatureBlob);
  EXPECT_EQ(OpensslPublicDer("-pubin -inform MSBLOB -in ours.msblob"),
            OpensslPublicDer("-inform DER -in " + DataArg(kOwnSignature)));
}

TEST(KeyBlob, PublicBlobCapacityAndChecksum)
{
  ZELIOTEST_IN_OWN_PROCESS(); // no own keys yet
  Bytes blob(200);
  uint32_t length = 200;
  // No own key yet: nothing to export (a blob of zeros would go out otherwise).
  EXPECT_FALSE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  EXPECT_EQ(CEncryption::GetPublicKeysChecksum(), 0u);

  LoadOwnKeys();
  length = 147;
  EXPECT_FALSE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  EXPECT_EQ(length, 147u);
  length = 148;
  EXPECT_TRUE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  EXPECT_EQ(length, 148u);

  uint32_t sum = 0;
  for (int keyType : {0, 1})
    for (unsigned char b : OwnPublicBlob(keyType))
      sum += b;
  EXPECT_EQ(CEncryption::GetPublicKeysChecksum(), sum);
}

TEST(KeyBlob, PrivateKeysRoundTripThroughOpenssl)
{
  LoadOwnKeys();
  for (const auto& [keyType, file] :
       {std::pair<int, std::string>{0, kOwnExchange}, {1, kOwnSignature}, {2, kOwnExchange}})
  {
    const Bytes ours = OwnPrivateKey(keyType);
    // DER is canonical: the PrivateKeyInfo we write is the one openssl wrote.
    EXPECT_EQ(ours, ReadData(file)) << keyType;
    WriteTemp("ours.der", ours);
    // openssl reads our PKCS#8 encoding as the very key it wrote.
    ASSERT_TRUE(Openssl("pkcs8 -topk8 -nocrypt -inform DER -in ours.der -outform DER -out back.der")) << keyType;
    EXPECT_EQ(ReadTemp("back.der"), ReadData(file)) << keyType;
  }
}

TEST(KeyBlob, GetPrivateKeyNeedsRoomToSpare)
{
  LoadOwnKeys();
  const Bytes full = OwnPrivateKey(CEncryption::ExchangeKey);
  Bytes buffer(full.size() + 1, 0xAA);

  // Exactly the encoding's size: written, but reported as failure.
  uint32_t length = static_cast<uint32_t>(full.size());
  EXPECT_FALSE(CEncryption::GetPrivateKey(CEncryption::ExchangeKey, buffer.data(), &length));
  EXPECT_EQ(length, full.size());
  EXPECT_TRUE(std::equal(full.begin(), full.end(), buffer.begin()));

  std::fill(buffer.begin(), buffer.end(), 0xAA);
  length = 100;
  EXPECT_FALSE(CEncryption::GetPrivateKey(CEncryption::ExchangeKey, buffer.data(), &length));
  EXPECT_EQ(length, 100u);
  EXPECT_TRUE(std::equal(full.begin(), full.begin() + 100, buffer.begin()));
  EXPECT_EQ(buffer[100], 0xAA); // nothing past the capacity

  length = static_cast<uint32_t>(full.size() + 1);
  EXPECT_TRUE(CEncryption::GetPrivateKey(CEncryption::ExchangeKey, buffer.data(), &length));
  EXPECT_EQ(length, full.size());
}

TEST(KeyBlob, SetPrivateKeysRejectsBadEncodings)
{
  ZELIOTEST_IN_OWN_PROCESS(); // no own keys yet
  zeliotest::LogCapture capture(0);
  const Bytes exchange = ReadData(kOwnExchange);
  const Bytes signature = ReadData(kOwnSignature);

  // A malformed second encoding: false, and the first key stays set.
  const Bytes cut(signature.begin(), signature.begin() + 100);
  EXPECT_FALSE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), cut.data(),
                                           static_cast<uint32_t>(cut.size())));
  EXPECT_THAT(capture.Texts().back(), StartsWith(L"Encryption.SetPrivateKeys exception: "));
  Bytes blob(148);
  uint32_t length = 148;
  EXPECT_TRUE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  EXPECT_FALSE(CEncryption::GetOwnPublicKeyBlob(CEncryption::SignatureKey, blob.data(), &length));

  // Nothing at all.
  EXPECT_FALSE(CEncryption::SetPrivateKeys(nullptr, 0, nullptr, 0));

  // Well-formed, but d does not belong to n and e.
  CryptoPP::InvertibleRSAFunction broken = DecodePkcs8(signature);
  broken.SetPrivateExponent(broken.GetPrivateExponent() + 2);
  const Bytes brokenDer = EncodePkcs8(broken);
  capture.Clear();
  EXPECT_FALSE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), brokenDer.data(),
                                           static_cast<uint32_t>(brokenDer.size())));
  EXPECT_TRUE(capture.Contains(L"Validation of saved private key failed!"));

  EXPECT_TRUE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
}

TEST(KeyBlob, PartnerKeyImport)
{
  zeliotest::LogCapture capture(0);
  const Bytes blob = ReadData("partner-exchange.pub.msblob"); // written by openssl, e = 65537

  // Wrong type, algorithm id and magic, still the key: only exponent and modulus count.
  Bytes scrambled = blob;
  for (int i = 0; i < 16; ++i)
    scrambled[i] ^= 0x5A;

  struct Case
  {
    Bytes blob;
    bool accepted;
    const wchar_t* failure;
  };
  const Case cases[] = {
      {blob, true, nullptr},
      {scrambled, true, nullptr},
      {Bytes(blob.begin(), blob.begin() + 20), false, L"Failed: not enough data!"},
      // A one-byte modulus below the exponent.
      {Bytes(blob.begin(), blob.begin() + 21), false, L"Key failed sanity check!"},
      {Bytes(), false, L"Failed: not enough data!"},
  };
  for (bool signature : {false, true})
    for (const Case& c : cases)
    {
      capture.Clear();
      CEncryption encryption;
      EXPECT_EQ(SetPartnerKey(encryption, c.blob, signature), c.accepted) << c.blob.size();
      const std::vector<std::wstring> texts = capture.Texts();
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.front(), signature ? L"Reading partners signature key" : L"Reading partners public key");
      if (c.failure)
        EXPECT_EQ(texts.back(), c.failure);
      else
        EXPECT_EQ(texts.size(), 1u);
    }
}

TEST(KeyBlob, OpensslPrivateKeyBlobImports)
{
  const Bytes blob = ReadData("control.msblob");
  const CryptoPP::InvertibleRSAFunction expected = DecodePkcs8(ReadData("control.pk8.der"));

  CryptoPP::InvertibleRSAFunction key;
  ASSERT_TRUE(CEncryption::ImportPrivateKeyBlob(key, blob.data(), static_cast<uint32_t>(blob.size())));
  EXPECT_EQ(key.GetModulus(), expected.GetModulus());
  EXPECT_EQ(key.GetPrivateExponent(), expected.GetPrivateExponent());
  EXPECT_EQ(key.GetMultiplicativeInverseOfPrime2ModPrime1(), expected.GetMultiplicativeInverseOfPrime2ModPrime1());

  // Every field must end inside the blob; a failure here logs nothing.
  zeliotest::LogCapture capture(0);
  for (size_t length : {size_t(0), size_t(19), size_t(20), size_t(147), size_t(148), size_t(400), blob.size() - 1})
  {
    CryptoPP::InvertibleRSAFunction partial;
    const Bytes cut(blob.begin(), blob.begin() + length);
    EXPECT_FALSE(CEncryption::ImportPrivateKeyBlob(partial, cut.data(), static_cast<uint32_t>(cut.size()))) << length;
  }
  // A bit length that makes the fields run far past the end.
  Bytes huge = blob;
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
  EXPECT_FALSE(CEncryption::ImportPrivateKeyBlob(key, huge.data(), static_cast<uint32_t>(huge.size())));
  EXPECT_TRUE(capture.Texts().empty());
  // Trailing bytes after the private exponent are ignored.
  const Bytes longer = Concat(blob, Bytes(7, 0x11));
  EXPECT_TRUE(CEncryption::ImportPrivateKeyBlob(key, longer.data(), static_cast<uint32_t>(longer.size())));
}

TEST(KeyBlob, GeneratedKeysAre1024BitWithExponent17)
{
  zeliotest::LogCapture capture(0);
  CEncryption::GeneratePrivateKeys();
  EXPECT_TRUE(capture.Contains(L"Generating new RSA private/public key pair"));

  for (int keyType : {0, 1})
  {
    const Bytes blob = OwnPublicBlob(keyType);
    ASSERT_EQ(blob.size(), 148u);
    EXPECT_EQ(Bytes(blob.begin() + 12, blob.begin() + 20), (Bytes{0x00, 0x04, 0, 0, 17, 0, 0, 0}));
    EXPECT_EQ(blob[147] & 0x80, 0x80); // the top bit of a 1024-bit modulus

    const Bytes der = OwnPrivateKey(keyType);
    WriteTemp("generated.der", der);
    ASSERT_TRUE(Openssl("pkey -inform DER -in generated.der -check -noout"));
    ASSERT_TRUE(Openssl("pkey -inform DER -in generated.der -text -noout -out generated.txt"));
    const Bytes text = ReadTemp("generated.txt");
    EXPECT_THAT(std::string(text.begin(), text.end()), HasSubstr("(1024 bit, 2 primes)"));
  }
  EXPECT_NE(OwnPublicBlob(0), OwnPublicBlob(1));

  // What the machine settings store restores as it was generated.
  const Bytes exchange = OwnPrivateKey(0);
  const Bytes signature = OwnPrivateKey(1);
  const Bytes blob = OwnPublicBlob(0);
  EXPECT_TRUE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  EXPECT_EQ(OwnPublicBlob(0), blob);
}

TEST(KeyBlob, LongerKeyGetsAWholeBlob)
{
  // Restored keys need not be 1024-bit; their blob must not lose modulus bytes.
  const Bytes big = ReadData("own-exchange-2048.pk8.der");
  const Bytes signature = ReadData(kOwnSignature);
  ASSERT_TRUE(CEncryption::SetPrivateKeys(big.data(), static_cast<uint32_t>(big.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  Bytes blob(300);
  uint32_t length = 275;
  EXPECT_FALSE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  length = 276;
  ASSERT_TRUE(CEncryption::GetOwnPublicKeyBlob(CEncryption::ExchangeKey, blob.data(), &length));
  EXPECT_EQ(length, 276u);
  blob.resize(length);
  WriteTemp("big.msblob", blob);
  EXPECT_EQ(OpensslPublicDer("-pubin -inform MSBLOB -in big.msblob"),
            OpensslPublicDer("-inform DER -in " + DataArg("own-exchange-2048.pk8.der")));
}

// ---------------------------------------------------------------------------------------------
// Encryption, decryption and signatures

Bytes Pattern(size_t size)
{
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  return bytes;
}

TEST(LegacyRsa, EncryptedBlocksDecryptWithOpenssl)
{
  CEncryption encryption;
  ASSERT_TRUE(SetPartnerKey(encryption, ReadData("partner-exchange.pub.msblob"), false));

  const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 128}, {117, 128}, {118, 256}, {300, 384}};
  for (const auto& [plainSize, cipherSize] : cases)
  {
    const Bytes plaintext = Pattern(plainSize);
    Bytes buffer = plaintext;
    buffer.resize(512);
    uint32_t length = static_cast<uint32_t>(plainSize);
    ASSERT_TRUE(encryption.RSAEncrypt(buffer.data(), &length, 512)) << plainSize;
    ASSERT_EQ(length, cipherSize) << plainSize;

    // Each block reversed is a standard PKCS#1 v1.5 ciphertext; the chunks are 117 bytes.
    Bytes recovered;
    for (size_t offset = 0; offset < length; offset += 128)
    {
      WriteTemp("block.bin", Reversed(Bytes(buffer.begin() + offset, buffer.begin() + offset + 128)));
      ASSERT_TRUE(Openssl("pkeyutl -decrypt -keyform DER -inkey " + DataArg("partner-exchange.pk8.der") +
                          " -in block.bin -out plain.bin"));
      const Bytes chunk = ReadTemp("plain.bin");
      EXPECT_EQ(chunk.size(), std::min<size_t>(117, plainSize - recovered.size()));
      recovered = Concat(recovered, chunk);
    }
    EXPECT_EQ(recovered, plaintext);
  }
}

TEST(LegacyRsa, EncryptFailuresLeaveTheBufferAlone)
{
  zeliotest::LogCapture capture(0);
  CEncryption encryption;
  const Bytes plaintext = Pattern(118);
  Bytes buffer = plaintext;
  buffer.resize(255);
  const Bytes before = buffer;
  uint32_t length = 118;

  // No partner key: false and silent.
  EXPECT_FALSE(encryption.RSAEncrypt(buffer.data(), &length, 255));
  EXPECT_TRUE(capture.Texts().empty());

  ASSERT_TRUE(SetPartnerKey(encryption, ReadData("partner-exchange.pub.msblob"), false));
  EXPECT_FALSE(encryption.RSAEncrypt(buffer.data(), &length, 255));
  EXPECT_TRUE(capture.Contains(L"EncryptRSA: output buffer too small"));
  EXPECT_EQ(length, 118u);
  EXPECT_EQ(buffer, before);

  // A length beyond the buffer is not read.
  length = 300;
  EXPECT_FALSE(encryption.RSAEncrypt(buffer.data(), &length, 255));
  EXPECT_EQ(buffer, before);
}

TEST(LegacyRsa, TinyPartnerKeyFailsInsteadOfLooping)
{
  // A modulus too short to carry PKCS#1 padding. It once passed the sanity check; now the
  // import refuses it (below 1024 bits), and encryption fails for want of a key.
  Bytes blob = ReadData("partner-exchange.pub.msblob");
  blob.resize(24);
  blob[16] = 3; // e = 3
  blob[17] = blob[18] = blob[19] = 0;
  blob[20] = 0xC5;
  blob[23] = 0x80;
  CEncryption encryption;
  EXPECT_FALSE(SetPartnerKey(encryption, blob, false));
  Bytes buffer(64, 1);
  uint32_t length = 10;
  EXPECT_FALSE(encryption.RSAEncrypt(buffer.data(), &length, 64));
  EXPECT_EQ(length, 10u);
}

Bytes OpensslEncryptToOwnExchangeKey(const Bytes& plaintext)
{
  WriteTemp("plain.bin", plaintext);
  EXPECT_TRUE(Openssl("pkeyutl -encrypt -keyform DER -inkey " + DataArg(kOwnExchange) + " -in plain.bin -out c.bin"));
  return ReadTemp("c.bin");
}

TEST(LegacyRsa, DecryptsReversedOpensslBlocks)
{
  LoadOwnKeys();
  const Bytes first = Pattern(117);
  const Bytes second = ToBytes(std::string("the second block"));
  const Bytes block1 = OpensslEncryptToOwnExchangeKey(first);
  const Bytes block2 = OpensslEncryptToOwnExchangeKey(second);

  Bytes buffer = Concat(Reversed(block1), Reversed(block2));
  uint32_t length = static_cast<uint32_t>(buffer.size());
  ASSERT_TRUE(CEncryption::RSADecrypt(buffer.data(), &length));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), Concat(first, second));

  // In PKCS#1 order the blocks are not ours.
  zeliotest::LogCapture capture(0);
  buffer = block1;
  length = 128;
  EXPECT_FALSE(CEncryption::RSADecrypt(buffer.data(), &length));
  EXPECT_THAT(capture.Texts().back(), StartsWith(L"Encryption.RSADecrypt exception: "));

  // 0 bytes: nothing to do.
  length = 0;
  EXPECT_TRUE(CEncryption::RSADecrypt(buffer.data(), &length));
  EXPECT_EQ(length, 0u);
}

TEST(LegacyRsa, DecryptStopsAtAShortBlock)
{
  LoadOwnKeys();
  zeliotest::LogCapture capture(0);
  const Bytes plaintext = ToBytes(std::string("first block's plaintext"));
  // 200 bytes: one whole block and 72 bytes of a second one.
  Bytes buffer = Concat(Reversed(OpensslEncryptToOwnExchangeKey(plaintext)), Pattern(72));
  uint32_t length = 200;
  EXPECT_FALSE(CEncryption::RSADecrypt(buffer.data(), &length));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + plaintext.size()), plaintext);
  EXPECT_THAT(capture.Texts().back(), StartsWith(L"Encryption.RSADecrypt exception: "));
}

TEST(LegacyRsa, DecryptNeedsTheOwnKey)
{
  ZELIOTEST_IN_OWN_PROCESS(); // no own keys yet
  zeliotest::LogCapture capture(0);
  Bytes buffer(128, 0x42);
  uint32_t length = 128;
  EXPECT_FALSE(CEncryption::RSADecrypt(buffer.data(), &length));
  EXPECT_TRUE(capture.Contains(L"RSADecrypt: invalid private key"));
}

TEST(LegacyRsa, SignatureIsOpensslsReversed)
{
  LoadOwnKeys();
  const Bytes message = ToBytes(std::string("signed by the own signature key"));
  Bytes signature(200);
  uint32_t length = 200;
  ASSERT_TRUE(
      CEncryption::CreateSignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(), &length));
  ASSERT_EQ(length, 128u);
  signature.resize(length);

  // RSASSA-PKCS1-v1_5 is deterministic: openssl's signature is ours byte for byte, reversed.
  WriteTemp("message.bin", message);
  ASSERT_TRUE(Openssl("dgst -md5 -keyform DER -sign " + DataArg(kOwnSignature) + " -out sig.bin message.bin"));
  EXPECT_EQ(Reversed(signature), ReadTemp("sig.bin"));

  // Too small a buffer: false and length 0.
  length = 127;
  EXPECT_FALSE(
      CEncryption::CreateSignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(), &length));
  EXPECT_EQ(length, 0u);
}

TEST(LegacyRsa, CreateSignatureNeedsTheOwnKey)
{
  ZELIOTEST_IN_OWN_PROCESS(); // no own keys yet
  zeliotest::LogCapture capture(0);
  Bytes signature(128);
  uint32_t length = 128;
  const unsigned char message[] = {1, 2, 3};
  EXPECT_FALSE(CEncryption::CreateSignature(message, 3, signature.data(), &length));
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(LegacyRsa, VerifiesOpensslSignaturesOnceReversed)
{
  zeliotest::LogCapture capture(0);
  const Bytes message = ToBytes(std::string("signed by the partner"));
  WriteTemp("message.bin", message);
  ASSERT_TRUE(
      Openssl("dgst -md5 -keyform DER -sign " + DataArg("partner-signature.pk8.der") + " -out sig.bin message.bin"));
  const Bytes opensslSignature = ReadTemp("sig.bin");

  CEncryption encryption;
  Bytes signature = opensslSignature;
  EXPECT_FALSE(encryption.VerifySignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  EXPECT_TRUE(capture.Contains(L"Invalid signature key"));

  ASSERT_TRUE(SetPartnerKey(encryption, ReadData("partner-signature.pub.msblob"), true));
  capture.Clear();
  // In PKCS#1 order: rejected, and the caller's bytes are left reversed.
  EXPECT_FALSE(encryption.VerifySignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  EXPECT_TRUE(capture.Contains(L"Failed to verify signature!"));
  EXPECT_EQ(signature, Reversed(opensslSignature));

  // Reversed (as it is now): accepted, and reversed once more in place.
  EXPECT_TRUE(encryption.VerifySignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(),
                                         static_cast<uint32_t>(signature.size())));
  EXPECT_EQ(signature, opensslSignature);

  // Another message, or a signature with a byte more: rejected.
  Bytes other = message;
  other[0] ^= 1;
  signature = Reversed(opensslSignature);
  EXPECT_FALSE(encryption.VerifySignature(other.data(), static_cast<uint32_t>(other.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  signature = Concat(Reversed(opensslSignature), Bytes(1, 0));
  EXPECT_FALSE(encryption.VerifySignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
}

TEST(LegacyRsa, BuiltInPartnerKeysComeFromSettings)
{
  zeliotest::LogCapture capture(0);
  CEncryption encryption;
  EXPECT_FALSE(encryption.SetBuiltInPartnerKeys(false));
  EXPECT_TRUE(
      capture.Contains(L"CEncryption::SetBuiltInPartnerKeys: built-in partner keys (default set) are not configured"));

  const Bytes exchange = ReadData("partner-exchange.pub.msblob");
  const Bytes signature = ReadData("partner-signature.pub.msblob");
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetDefaultPartnerPublicKeyBlob(exchange));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetDefaultPartnerSignatureKeyBlob(signature));
  // The alternate set is separate: still missing.
  EXPECT_FALSE(encryption.SetBuiltInPartnerKeys(true));
  EXPECT_TRUE(encryption.SetBuiltInPartnerKeys(false));
  // A broken public key is reported too, not only the signature key's result.
  ASSERT_TRUE(
      kxhelper::LegacyCryptoKeys::SetAlternatePartnerPublicKeyBlob(Bytes(exchange.begin(), exchange.begin() + 21)));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetAlternatePartnerSignatureKeyBlob(signature));
  EXPECT_FALSE(encryption.SetBuiltInPartnerKeys(true));
  EXPECT_FALSE(kxhelper::LegacyCryptoKeys::SetDefaultPartnerPublicKeyBlob(Bytes()));

  // The set keys are in use: an openssl signature of the partner verifies.
  ASSERT_TRUE(encryption.SetBuiltInPartnerKeys(false));
  const Bytes message = ToBytes(std::string("master reply"));
  WriteTemp("message.bin", message);
  ASSERT_TRUE(
      Openssl("dgst -md5 -keyform DER -sign " + DataArg("partner-signature.pk8.der") + " -out sig.bin message.bin"));
  Bytes reversed = Reversed(ReadTemp("sig.bin"));
  EXPECT_TRUE(encryption.VerifySignature(message.data(), static_cast<uint32_t>(message.size()), reversed.data(),
                                         static_cast<uint32_t>(reversed.size())));
}

// A refused blob does not replace the partner key: the check before each use would let a short
// key through. Without a previous key nothing can be encrypted; with one, it stays in use.
TEST(LegacyRsa, RefusedPartnerKeyLeavesThePreviousOne)
{
  zeliotest::LogCapture capture(0);
  const Bytes partner = ReadData("partner-exchange.pub.msblob");
  // The partner's blob cut to a 512-bit modulus (its low half), made odd.
  Bytes shortKey(partner.begin(), partner.begin() + 20 + 64);
  shortKey[20] |= 1;
  shortKey[12] = 0x00;
  shortKey[13] = 0x02;
  for (bool previous : {false, true})
  {
    SCOPED_TRACE(previous);
    CEncryption encryption;
    if (previous)
    {
      ASSERT_TRUE(SetPartnerKey(encryption, partner, false));
    }
    capture.Clear();
    EXPECT_FALSE(SetPartnerKey(encryption, shortKey, false));
    EXPECT_TRUE(capture.Contains(L"Key failed sanity check!"));

    Bytes buffer = Pattern(20);
    buffer.resize(128);
    uint32_t length = 20;
    ASSERT_EQ(encryption.RSAEncrypt(buffer.data(), &length, 128), previous);
    if (!previous)
      continue;
    ASSERT_EQ(length, 128u);
    WriteTemp("block.bin", Reversed(buffer));
    EXPECT_TRUE(Openssl("pkeyutl -decrypt -keyform DER -inkey " + DataArg("partner-exchange.pk8.der") +
                        " -in block.bin -out plain.bin"));
    EXPECT_EQ(ReadTemp("plain.bin"), Pattern(20));
  }
}

TEST(LegacyRsa, CopiesKeepTheirOwnPartnerKeys)
{
  CEncryption original;
  ASSERT_TRUE(SetPartnerKey(original, ReadData("partner-exchange.pub.msblob"), false));
  CEncryption copy(original);
  ASSERT_TRUE(SetPartnerKey(original, ReadData("partner-signature.pub.msblob"), false));

  // The copy still encrypts to the first key.
  Bytes buffer = Pattern(20);
  buffer.resize(128);
  uint32_t length = 20;
  ASSERT_TRUE(copy.RSAEncrypt(buffer.data(), &length, 128));
  WriteTemp("block.bin", Reversed(buffer));
  EXPECT_TRUE(Openssl("pkeyutl -decrypt -keyform DER -inkey " + DataArg("partner-exchange.pk8.der") +
                      " -in block.bin -out plain.bin"));
  EXPECT_EQ(ReadTemp("plain.bin"), Pattern(20));
}

// ---------------------------------------------------------------------------------------------
// Control data: a standard PKCS#1 ciphertext in Base64, decrypted with a PRIVATEKEYBLOB

std::wstring OpensslControlData(const Bytes& plaintext)
{
  WriteTemp("control.bin", plaintext);
  EXPECT_TRUE(Openssl("pkeyutl -encrypt -keyform DER -inkey " + DataArg("control.pk8.der") +
                      " -in control.bin -out control.enc"));
  return kxhelper::Base64EncodeToWString(ReadTemp("control.enc").data(), 128);
}

bool DecryptControl(const std::wstring& text, std::wstring& out, const Bytes& blob)
{
  return CEncryption::DecryptControlData(text, out, blob.data(), static_cast<uint32_t>(blob.size()));
}

TEST(LegacyRsa, DecryptControlData)
{
  zeliotest::LogCapture capture(0);
  const Bytes blob = ReadData("control.msblob");
  const std::string password = "p\xC3\xA4sswort \xE2\x82\xAC"; // "pässwort €" in UTF-8

  std::wstring out = L"old";
  ASSERT_TRUE(DecryptControl(OpensslControlData(ToBytes(password)), out, blob));
  EXPECT_EQ(out, L"p\u00e4sswort \u20ac");

  // Not valid UTF-8: no empty password passes for success.
  out = L"old";
  EXPECT_FALSE(DecryptControl(OpensslControlData(Bytes{'a', 0xFF, 0xFE, 'b'}), out, blob));
  EXPECT_EQ(out, L"");
  EXPECT_TRUE(capture.Contains(L"DecryptControlData: Utf82WStringEC failed"));

  // A key blob that does not parse.
  capture.Clear();
  out = L"old";
  EXPECT_FALSE(DecryptControl(OpensslControlData(ToBytes(password)), out, Bytes(blob.begin(), blob.begin() + 300)));
  EXPECT_TRUE(capture.Contains(L"Could not parse private key BLOB"));
  EXPECT_EQ(out, L"old");
}

TEST(LegacyRsa, DecryptControlDataRejectsBadCiphertexts)
{
  zeliotest::LogCapture capture(0);
  const Bytes blob = ReadData("control.msblob");
  const std::wstring good = OpensslControlData(ToBytes(std::string("secret")));
  const Bytes goodBytes = ToBytes(kxhelper::Base64DecodeToByteArray(good));

  const std::wstring cases[] = {
      L"",
      L"not base64 at all!",
      kxhelper::Base64EncodeToWString(Reversed(goodBytes).data(), 128), // the legacy byte order
      kxhelper::Base64EncodeToWString(goodBytes.data(), 127),           // cut short
      kxhelper::Base64EncodeToWString(Concat(goodBytes, Bytes(1, 0)).data(), 129),
      kxhelper::Base64EncodeToWString(Bytes(128, 0xFF).data(), 128), // above the modulus
  };
  for (const std::wstring& text : cases)
  {
    std::wstring out = L"old";
    capture.Clear();
    EXPECT_FALSE(DecryptControl(text, out, blob)) << text.size();
    EXPECT_EQ(out, L"old");
    ASSERT_FALSE(capture.Texts().empty());
    EXPECT_THAT(capture.Texts().back(), StartsWith(L"Encryption.DecryptControlData exception: "));
  }
}

// ---------------------------------------------------------------------------------------------
// The signed envelope

// An object whose partner is this process itself: its own public keys as partner keys.
class LegacyEnvelope : public testing::Test
{
protected:
  void SetUp() override
  {
    LoadOwnKeys();
    ASSERT_TRUE(SetPartnerKey(m_Encryption, OwnPublicBlob(CEncryption::ExchangeKey), false));
    ASSERT_TRUE(SetPartnerKey(m_Encryption, OwnPublicBlob(CEncryption::SignatureKey), true));
  }

  Bytes Seal(const Bytes& plaintext, uint32_t capacity = 1024)
  {
    Bytes buffer = plaintext;
    buffer.resize(capacity);
    uint32_t length = static_cast<uint32_t>(plaintext.size());
    EXPECT_EQ(m_Encryption.EncryptAndSign(buffer.data(), &length, capacity), CEncryption::EnvelopeWritten);
    buffer.resize(length);
    return buffer;
  }

  int Open(Bytes envelope, bool verify, Bytes* plaintext = nullptr)
  {
    uint32_t length = static_cast<uint32_t>(envelope.size());
    const int result = m_Encryption.DecryptAndVerifySign(envelope.data(), &length, verify);
    if (plaintext && result == CEncryption::EnvelopeDecrypted)
      *plaintext = Bytes(envelope.begin(), envelope.begin() + length);
    return result;
  }

  static Bytes U32(uint32_t value)
  {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  }

  CEncryption m_Encryption;
};

TEST_F(LegacyEnvelope, LayoutAndRoundTrip)
{
  const Bytes plaintext = Pattern(300);
  const Bytes envelope = Seal(plaintext);
  ASSERT_EQ(envelope.size(), 8u + 384 + 128);
  EXPECT_EQ(Bytes(envelope.begin(), envelope.begin() + 4), U32(384));
  EXPECT_EQ(Bytes(envelope.begin() + 388, envelope.begin() + 392), U32(128));

  // The signature covers the encrypted bytes; openssl agrees once it is reversed.
  WriteTemp("encrypted.bin", Bytes(envelope.begin() + 4, envelope.begin() + 388));
  WriteTemp("sig.bin", Reversed(Bytes(envelope.begin() + 392, envelope.end())));
  ASSERT_TRUE(Openssl("pkey -inform DER -in " + DataArg(kOwnSignature) + " -pubout -out sigpub.pem"));
  EXPECT_TRUE(Openssl("dgst -md5 -verify sigpub.pem -signature sig.bin encrypted.bin"));

  Bytes opened;
  EXPECT_EQ(Open(envelope, true, &opened), CEncryption::EnvelopeDecrypted);
  EXPECT_EQ(opened, plaintext);
  // Bytes after the signature are ignored.
  EXPECT_EQ(Open(Concat(envelope, Bytes(10, 0x77)), true, &opened), CEncryption::EnvelopeDecrypted);
  EXPECT_EQ(opened, plaintext);
}

TEST_F(LegacyEnvelope, MalformedEnvelopes)
{
  const Bytes envelope = Seal(Pattern(50)); // C = 128, S = 128
  const Bytes encrypted(envelope.begin() + 4, envelope.begin() + 132);
  const Bytes signature(envelope.begin() + 136, envelope.end());
  Bytes badSignature = envelope;
  badSignature[200] ^= 1;
  Bytes badCiphertext = envelope;
  badCiphertext[10] ^= 1;

  struct Case
  {
    const char* name;
    Bytes bytes;
    bool verify;
    int result;
  };
  const Case cases[] = {
      {"three bytes", Bytes{1, 0, 0}, false, CEncryption::EnvelopeInvalid},
      {"C = 0", Concat(U32(0), Bytes(300, 0)), false, CEncryption::EnvelopeInvalid},
      {"C past the end", Concat(U32(1000), Bytes(300, 0)), false, CEncryption::EnvelopeInvalid},
      {"C to the very end", Concat(U32(128), encrypted), false, CEncryption::EnvelopeInvalid},
      {"no room for S", Concat(Concat(U32(128), encrypted), Bytes{0, 0, 0}), false, CEncryption::EnvelopeInvalid},
      {"S past the end", Concat(Concat(Concat(U32(128), encrypted), U32(129)), signature), false,
       CEncryption::EnvelopeInvalid},
      {"S = 0, unverified", Concat(Concat(U32(128), encrypted), U32(0)), false, CEncryption::EnvelopeDecrypted},
      {"S = 0, verified", Concat(Concat(U32(128), encrypted), U32(0)), true, CEncryption::EnvelopeInvalid},
      {"bad signature, verified", badSignature, true, CEncryption::EnvelopeInvalid},
      {"bad signature, unverified", badSignature, false, CEncryption::EnvelopeDecrypted},
      {"bad ciphertext, unverified", badCiphertext, false, CEncryption::EnvelopeInvalid},
      {"bad ciphertext, verified", badCiphertext, true, CEncryption::EnvelopeInvalid},
      {"intact", envelope, true, CEncryption::EnvelopeDecrypted},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Open(c.bytes, c.verify), c.result) << c.name;
}

TEST_F(LegacyEnvelope, CapacityResults)
{
  struct Case
  {
    size_t plaintext;
    uint32_t capacity;
    int result;
  };
  const Case cases[] = {
      {300, 512, CEncryption::EnvelopeSignFailed},    // 384 encrypted leave 120, less than a signature
      {400, 512, CEncryption::EnvelopeEncryptFailed}, // four blocks need 512, more than 508
      {300, 303, CEncryption::EnvelopeEncryptFailed}, // no room for the length field
      {300, 520, CEncryption::EnvelopeWritten},       // exactly enough
  };
  for (const Case& c : cases)
  {
    Bytes buffer = Pattern(c.plaintext);
    buffer.resize(std::max<size_t>(c.capacity, c.plaintext));
    const Bytes before = buffer;
    uint32_t length = static_cast<uint32_t>(c.plaintext);
    EXPECT_EQ(m_Encryption.EncryptAndSign(buffer.data(), &length, c.capacity), c.result)
        << c.plaintext << "/" << c.capacity;
    if (c.result != CEncryption::EnvelopeWritten)
    {
      EXPECT_EQ(buffer, before);
      EXPECT_EQ(length, c.plaintext);
    }
    else
      EXPECT_EQ(length, c.capacity);
  }
}

TEST_F(LegacyEnvelope, ThreadsShareTheRandomPool)
{
  // Every RSA operation draws from one process-wide pool; sealing and opening from several threads
  // at once must neither corrupt it nor each other.
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t, &failures] {
      CEncryption encryption(m_Encryption);
      for (int round = 0; round < 5; ++round)
      {
        const Bytes plaintext(50 + t * 40 + round, static_cast<unsigned char>(t));
        Bytes buffer = plaintext;
        buffer.resize(1024);
        uint32_t length = static_cast<uint32_t>(plaintext.size());
        if (encryption.EncryptAndSign(buffer.data(), &length, 1024) != CEncryption::EnvelopeWritten ||
            encryption.DecryptAndVerifySign(buffer.data(), &length, true) != CEncryption::EnvelopeDecrypted ||
            Bytes(buffer.begin(), buffer.begin() + length) != plaintext)
          ++failures[t];
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace LegacyRsaTests
