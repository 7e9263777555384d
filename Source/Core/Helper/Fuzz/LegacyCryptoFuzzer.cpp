// The legacy crypto readers of outside bytes: public- and private-key blobs, stored PKCS#8 keys,
// signed envelopes, RSA blocks, buddy payloads, session key blobs, padded AES byte arrays and
// encrypted configuration strings. Byte 0 selects the reader, byte 1 carries flags, the rest is
// the input. Checks that nothing reads past its input, that no failure passes as success, and
// that what decrypts encrypts back.
//
// The RSA test keys are loaded once from Tests/Data/LegacyCrypto (TestSupport/TestData.h); no key
// is generated here. A harness that cannot read them stops before its first input.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Encryption/CAESEncryption.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Encryption/EncryptedConfigString.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Encryption/PaddedAesByteArray.h"
#include "TestSupport/TestData.h"

#include <cryptopp/rsa.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace LegacyCryptoFuzzerDetail
{

using Bytes = std::vector<unsigned char>;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// An object whose partner is the process itself, so that envelopes of its own make sense.
kxhelper::CEncryption& Loopback()
{
  static kxhelper::CEncryption encryption;
  return encryption;
}

Bytes g_OwnExchange;
Bytes g_OwnSignature;

void RestoreOwnKeys()
{
  Check(kxhelper::CEncryption::SetPrivateKeys(g_OwnExchange.data(), uint32_t(g_OwnExchange.size()),
                                              g_OwnSignature.data(), uint32_t(g_OwnSignature.size())));
}

void Initialize()
{
  g_OwnExchange = zeliotest::ReadTestData("LegacyCrypto/own-exchange.pk8.der");
  g_OwnSignature = zeliotest::ReadTestData("LegacyCrypto/own-signature.pk8.der");
  RestoreOwnKeys();
  for (int keyType : {0, 1})
  {
    unsigned char blob[300];
    uint32_t length = sizeof(blob);
    Check(kxhelper::CEncryption::GetOwnPublicKeyBlob(keyType, blob, &length));
    Check(keyType == 0 ? Loopback().SetPartnerPublicKey(blob, length)
                       : Loopback().SetPartnerSignatureKey(blob, length));
  }
  // Fuzzing values, not secrets: the seeds were encrypted with them.
  Bytes storage(16);
  for (int i = 0; i < 16; ++i)
    storage[i] = static_cast<unsigned char>(i);
  kxhelper::LegacyCryptoKeys::SetStorageKey(storage);
  kxhelper::LegacyCryptoKeys::SetStorageIV(Bytes(storage.rbegin(), storage.rend()));
}

const unsigned char kSessionKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Every reader gets the input in a buffer of exactly its size, so the sanitizers see overreads.
void PublicKeyBlob(const Bytes& input, uint8_t flags)
{
  kxhelper::CEncryption encryption;
  const bool accepted = (flags & 1) ? encryption.SetPartnerSignatureKey(input.data(), uint32_t(input.size()))
                                    : encryption.SetPartnerPublicKey(input.data(), uint32_t(input.size()));
  // Keys the sanity check accepts must be usable without hanging or overrunning; big moduli only
  // cost time.
  if (accepted && input.size() <= 20 + 512 && !(flags & 1))
  {
    Bytes buffer(1024, 0x5A);
    uint32_t length = 200;
    if (encryption.RSAEncrypt(buffer.data(), &length, uint32_t(buffer.size())))
      Check(length <= buffer.size() && length != 0);
  }
  if (accepted && (flags & 1) && input.size() <= 20 + 512)
  {
    Bytes signature(input.size() - 20, 0x33);
    const unsigned char message[] = {1, 2, 3};
    encryption.VerifySignature(message, 3, signature.data(), uint32_t(signature.size()));
  }
}

void PrivateKeyBlob(const Bytes& input, uint8_t flags)
{
  // [u16 blob length][blob][Base64 text]
  if (input.size() < 2)
    return;
  const size_t blobLength = std::min<size_t>(input[0] | (input[1] << 8), input.size() - 2);
  const Bytes blob(input.begin() + 2, input.begin() + 2 + blobLength);
  const std::string text(input.begin() + 2 + blobLength, input.end());
  CryptoPP::InvertibleRSAFunction key;
  kxhelper::CEncryption::ImportPrivateKeyBlob(key, blob.data(), uint32_t(blob.size()));
  std::wstring out = L"unchanged";
  const bool ok = kxhelper::CEncryption::DecryptControlData(std::wstring(text.begin(), text.end()), out, blob.data(),
                                                            uint32_t(blob.size()));
  Check(ok || out == L"unchanged" || out.empty());
}

void StoredKeys(const Bytes& input, uint8_t flags)
{
  // The stored exchange key from the input, the signature key as it was.
  const Bytes& signature = g_OwnSignature;
  kxhelper::CEncryption::SetPrivateKeys(input.data(), uint32_t(input.size()), signature.data(),
                                        uint32_t(signature.size()));
  unsigned char buffer[1000];
  uint32_t length = sizeof(buffer);
  if (kxhelper::CEncryption::GetPrivateKey(0, buffer, &length))
    Check(length < sizeof(buffer));
  RestoreOwnKeys();
}

void Envelope(const Bytes& input, uint8_t flags)
{
  Bytes buffer = input;
  uint32_t length = uint32_t(buffer.size());
  const int result = Loopback().DecryptAndVerifySign(buffer.data(), &length, flags & 1);
  Check(result == kxhelper::CEncryption::EnvelopeDecrypted || result == kxhelper::CEncryption::EnvelopeInvalid);
  if (result == kxhelper::CEncryption::EnvelopeDecrypted)
  {
    Check(length < input.size());
    // Sealed again, it opens to the same plaintext.
    const Bytes plaintext(buffer.begin(), buffer.begin() + length);
    Bytes sealed = plaintext;
    sealed.resize(plaintext.size() * 2 + 512);
    uint32_t sealedLength = length;
    Check(Loopback().EncryptAndSign(sealed.data(), &sealedLength, uint32_t(sealed.size())) ==
          kxhelper::CEncryption::EnvelopeWritten);
    Check(Loopback().DecryptAndVerifySign(sealed.data(), &sealedLength, true) ==
          kxhelper::CEncryption::EnvelopeDecrypted);
    Check(Bytes(sealed.begin(), sealed.begin() + sealedLength) == plaintext);
  }
}

void RsaBlocks(const Bytes& input, uint8_t flags)
{
  Bytes buffer = input;
  uint32_t length = uint32_t(buffer.size());
  if (kxhelper::CEncryption::RSADecrypt(buffer.data(), &length))
    Check(length <= input.size());
}

void BuddyPayload(const Bytes& input, uint8_t flags)
{
  Bytes buffer = input;
  unsigned char* data = buffer.data();
  uint32_t length = uint32_t(buffer.size());
  const bool ok = kxhelper::CEncryption::DeCryptBCommand(data, length, (flags & 1) ? nullptr : kSessionKey);
  Check(data >= buffer.data() && data + length <= buffer.data() + buffer.size());
  if (ok && (input.size() & 127) != 0)
    Check(length == input.size() - 4 && length % 16 == 0);
}

void SessionKeyBlob(const Bytes& input, uint8_t flags)
{
  // [48-byte key blob][data]; the blob length itself comes from the flags for short ones.
  const size_t blobLength = std::min<size_t>(input.size(), (flags & 0x80) ? (flags & 0x3F) : 48);
  kxhelper::CAESEncryption sender;
  kxhelper::CAESEncryption receiver;
  const bool sent = sender.ImportEncryptionKey(input.data(), uint32_t(blobLength));
  const bool received = receiver.ImportDecryptionKey(input.data(), uint32_t(blobLength));
  Check(sent == received && sent == (blobLength == 48));
  Bytes data(input.begin() + blobLength, input.end());
  const Bytes original = data;
  const uint64_t sequence = flags & 1 ? uint64_t(flags) << 40 : 0;
  Check(sender.Encrypt(data.data(), data.size(), sequence) == sent);
  Check(receiver.Decrypt(data.data(), data.size(), sequence) == sent);
  Check(data == original);
  if (sent)
  {
    unsigned char exported[48];
    uint32_t length = sizeof(exported);
    Check(sender.ExportEncryptionKey(exported, &length) && length == 48 &&
          std::memcmp(exported, input.data(), 48) == 0);
  }
}

void PaddedAes(const Bytes& input, uint8_t flags)
{
  static const unsigned char keyBytes[32] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15,
                                             0x88, 0x09, 0xcf, 0x4f, 0x3c, 1,    2,    3,    4,    5,    6,
                                             7,    8,    9,    10,   11,   12,   13,   14,   15,   16};
  const uint64_t keyLengths[4] = {16, 24, 32, 16};
  const kxhelper::ByteArrayTuple key = kxhelper::MakeByteArrayTuple(keyBytes, keyLengths[flags & 3]);
  try
  {
    const kxhelper::ByteArrayTuple plaintext =
        kxhelper::DecryptByteArrayWithPadding(kxhelper::MakeByteArrayTuple(input.data(), input.size()), key);
    Check(plaintext.get<0>() + 16 < input.size() || input.empty());
    const kxhelper::ByteArrayTuple again =
        kxhelper::DecryptByteArrayWithPadding(kxhelper::EncryptByteArrayWithPadding(plaintext, key), key);
    Check(again.get<0>() == plaintext.get<0>() &&
          (plaintext.get<0>() == 0 ||
           std::memcmp(again.get<1>().get(), plaintext.get<1>().get(), size_t(plaintext.get<0>())) == 0));
  }
  catch (const kxhelper::CEncryptionError&)
  {
  }
}

void ConfigString(const Bytes& input, uint8_t flags)
{
  const std::wstring decoded = kxhelper::DecodeEncryptedConfigString(std::wstring(input.begin(), input.end()));
  Check(decoded.empty() || decoded.back() != L'\0');
}

} // namespace LegacyCryptoFuzzerDetail

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  LegacyCryptoFuzzerDetail::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace LegacyCryptoFuzzerDetail;
  if (size < 2)
    return 0;
  const uint8_t selector = data[0];
  const uint8_t flags = data[1];
  const Bytes input(data + 2, data + size);
  switch (selector % 9)
  {
  case 0:
    PublicKeyBlob(input, flags);
    break;
  case 1:
    PrivateKeyBlob(input, flags);
    break;
  case 2:
    StoredKeys(input, flags);
    break;
  case 3:
    Envelope(input, flags);
    break;
  case 4:
    RsaBlocks(input, flags);
    break;
  case 5:
    BuddyPayload(input, flags);
    break;
  case 6:
    SessionKeyBlob(input, flags);
    break;
  case 7:
    PaddedAes(input, flags);
    break;
  case 8:
    ConfigString(input, flags);
    break;
  }
  return 0;
}
