#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "Core/Helper/Encryption/CEncryption.h"

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Checksum/Checksum.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Encryption/BuddyCipher.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Encryption/RsaPublicKeyLimits.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cryptopp/aes.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/pkcspad.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>
#include <cryptopp/secblock.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kxhelper
{

namespace CEncryptionDetail
{

using RsaEncryptor = CryptoPP::RSAES<CryptoPP::PKCS1v15>::Encryptor;
using RsaDecryptor = CryptoPP::RSAES<CryptoPP::PKCS1v15>::Decryptor;
using RsaSigner = CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::Weak1::MD5>::Signer;
using RsaVerifier = CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::Weak1::MD5>::Verifier;

constexpr uint32_t SystemModulusBytes = 128;
constexpr uint32_t PublicBlobHeaderSize = 20;
constexpr uint32_t ExchangeAlgorithmId = 0xA400;
constexpr uint32_t SignatureAlgorithmId = 0x2400;

// Crypto++'s pool is not safe for concurrent use; every RSA operation of the process shares this
// one, so it takes a lock around each draw.
class LockedRandomPool : public CryptoPP::RandomNumberGenerator
{
public:
  LockedRandomPool()
    : m_Pool(false, 32)
  {
  }

  void GenerateBlock(CryptoPP::byte* output, size_t size) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pool.GenerateBlock(output, size);
  }
  void IncorporateEntropy(const CryptoPP::byte* input, size_t length) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pool.IncorporateEntropy(input, length);
  }
  bool CanIncorporateEntropy() const override { return true; }

private:
  std::mutex m_Mutex;
  KXAutoSeededRandomPool m_Pool;
};

CryptoPP::RandomNumberGenerator& SharedRandomPool()
{
  static LockedRandomPool pool;
  return pool;
}

// The process's own key pairs. Written at start-up, read-only afterwards.
struct OwnKeys
{
  CryptoPP::InvertibleRSAFunction exchangePrivate;
  CryptoPP::InvertibleRSAFunction signaturePrivate;
  CryptoPP::RSAFunction exchangePublic;
  CryptoPP::RSAFunction signaturePublic;

  CryptoPP::InvertibleRSAFunction& Private(int keyType) { return keyType == 1 ? signaturePrivate : exchangePrivate; }
  CryptoPP::RSAFunction& Public(int keyType) { return keyType == 1 ? signaturePublic : exchangePublic; }
};

OwnKeys& GetOwnKeys()
{
  static OwnKeys keys;
  return keys;
}

void SetOwnKey(int keyType, const CryptoPP::InvertibleRSAFunction& key)
{
  OwnKeys& keys = GetOwnKeys();
  keys.Private(keyType) = key;
  keys.Public(keyType).Initialize(key.GetModulus(), key.GetPublicExponent());
}

// Key validation never throws to us: odd material counts as invalid.
bool ValidateKey(const CryptoPP::CryptoMaterial& key, unsigned int level)
{
  try
  {
    return key.Validate(SharedRandomPool(), level);
  }
  catch (const CryptoPP::Exception&)
  {
    return false;
  }
}

uint32_t ReadUInt32LE(const unsigned char* p)
{
  return kxhelper::LittleEndian::ReadU32(p);
}

void WriteUInt32LE(unsigned char* p, uint32_t value)
{
  kxhelper::LittleEndian::WriteU32(p, value);
}

CryptoPP::Integer FromLittleEndian(const unsigned char* bytes, size_t count)
{
  return CryptoPP::Integer(bytes, count, CryptoPP::Integer::UNSIGNED, CryptoPP::LITTLE_ENDIAN_ORDER);
}

size_t ByteLength(const CryptoPP::Integer& value)
{
  return (value.BitCount() + 7) / 8;
}

// The common import of a partner public key from a public-key blob: only the length, the
// exponent at offset 16 and the modulus (all bytes from offset 20, least significant first).
// A refused key leaves the previous one in place: the level-0 check before each use would let
// a refused short key through.
bool ImportPublicKeyBlob(CryptoPP::RSAFunction& key, const unsigned char* blob, uint32_t length)
{
  if (blob == nullptr || length <= PublicBlobHeaderSize)
  {
    LogF(300, L"Failed: not enough data!");
    return false;
  }
  CryptoPP::RSAFunction imported;
  imported.Initialize(FromLittleEndian(blob + PublicBlobHeaderSize, length - PublicBlobHeaderSize),
                      CryptoPP::Integer(static_cast<CryptoPP::word>(ReadUInt32LE(blob + 16))));
  if (RsaPublicKeyLimits::Check(imported.GetModulus(), imported.GetPublicExponent()) !=
          RsaPublicKeyLimits::Result::Accepted ||
      !ValidateKey(imported, 1))
  {
    LogF(300, L"Key failed sanity check!");
    return false;
  }
  key = imported;
  return true;
}

bool StorageCipherMaterial(const wchar_t* operation, CryptoPP::SecByteBlock& key, CryptoPP::SecByteBlock& iv)
{
  const auto storedKey = LegacyCryptoKeys::GetStorageKey();
  const auto storedIV = LegacyCryptoKeys::GetStorageIV();
  if (!storedKey || !storedIV)
  {
    LogF(300, L"CEncryption::%1%: storage key is not configured", operation);
    return false;
  }
  key.Assign(storedKey->data(), storedKey->size());
  iv.Assign(storedIV->data(), storedIV->size());
  return true;
}

} // namespace CEncryptionDetail

struct CEncryption::PartnerKeys
{
  CryptoPP::RSAFunction publicKey;
  CryptoPP::RSAFunction signatureKey;
};

CEncryption::CEncryption()
  : m_PartnerKeys(std::make_unique<PartnerKeys>())
{
}

CEncryption::CEncryption(const CEncryption& other)
  : m_PartnerKeys(std::make_unique<PartnerKeys>(*other.m_PartnerKeys))
{
}

CEncryption& CEncryption::operator=(const CEncryption& other)
{
  if (this != &other)
    *m_PartnerKeys = *other.m_PartnerKeys;
  return *this;
}

CEncryption::~CEncryption() = default;

// --- Own keys ---

void CEncryption::GeneratePrivateKeys()
{
  LogF(100, L"Generating new RSA private/public key pair");
  try
  {
    KXAutoSeededRandomPool pool(false, 32);
    for (int keyType : {int(ExchangeKey), int(SignatureKey)})
    {
      CryptoPP::InvertibleRSAFunction key;
      key.Initialize(pool, 1024);
      CEncryptionDetail::SetOwnKey(keyType, key);
    }
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.GeneratePrivateKeys", e);
  }
}

bool CEncryption::SetPrivateKeys(const unsigned char* exchangeKey, uint32_t exchangeKeyLength,
                                 const unsigned char* signatureKey, uint32_t signatureKeyLength)
{
  try
  {
    const std::pair<const unsigned char*, uint32_t> encodings[] = {{exchangeKey, exchangeKeyLength},
                                                                   {signatureKey, signatureKeyLength}};
    for (int keyType : {int(ExchangeKey), int(SignatureKey)})
    {
      const auto& [bytes, length] = encodings[keyType];
      CryptoPP::ByteQueue queue;
      if (bytes != nullptr)
        queue.Put(bytes, length);
      // Decoded aside first, so that a malformed encoding leaves the key as it was.
      CryptoPP::InvertibleRSAFunction key;
      key.BERDecode(queue);
      CEncryptionDetail::SetOwnKey(keyType, key);
    }
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.SetPrivateKeys", e);
    return false;
  }
  CEncryptionDetail::OwnKeys& keys = CEncryptionDetail::GetOwnKeys();
  if (CEncryptionDetail::ValidateKey(keys.exchangePrivate, 1) &&
      CEncryptionDetail::ValidateKey(keys.signaturePrivate, 1))
    return true;
  LogF(300, L"Validation of saved private key failed!");
  return false;
}

bool CEncryption::GetPrivateKey(int keyType, unsigned char* buffer, uint32_t* length)
{
  if (buffer == nullptr || length == nullptr)
    return false;
  const CryptoPP::InvertibleRSAFunction& key = CEncryptionDetail::GetOwnKeys().Private(keyType);
  if (!CEncryptionDetail::ValidateKey(key, 0))
    return false;
  try
  {
    CryptoPP::ByteQueue encoding;
    key.DEREncode(encoding);
    const uint32_t capacity = *length;
    const uint64_t size = encoding.CurrentSize();
    const uint32_t written = static_cast<uint32_t>(std::min<uint64_t>(size, capacity));
    encoding.Get(buffer, written);
    *length = written;
    // An encoding that fills the buffer exactly counts as too long.
    return size < capacity;
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.GetPrivateKey", e);
    return false;
  }
}

bool CEncryption::GetOwnPublicKeyBlob(int keyType, unsigned char* buffer, uint32_t* length)
{
  if (buffer == nullptr || length == nullptr)
    return false;
  const CryptoPP::RSAFunction& key = CEncryptionDetail::GetOwnKeys().Public(keyType);
  // A key that was never set would go out as a blob of zeros.
  if (!CEncryptionDetail::ValidateKey(key, 0))
    return false;
  // 128 modulus bytes for the system's keys; a longer modulus gets the room it needs rather
  // than being cut.
  const size_t modulusBytes =
      std::max<size_t>(CEncryptionDetail::SystemModulusBytes, CEncryptionDetail::ByteLength(key.GetModulus()));
  const uint64_t blobSize = CEncryptionDetail::PublicBlobHeaderSize + uint64_t(modulusBytes);
  if (*length < blobSize)
    return false;
  buffer[0] = 6; // PUBLICKEYBLOB
  buffer[1] = 2; // version
  buffer[2] = 0;
  buffer[3] = 0;
  CEncryptionDetail::WriteUInt32LE(buffer + 4, keyType == SignatureKey ? CEncryptionDetail::SignatureAlgorithmId
                                                                       : CEncryptionDetail::ExchangeAlgorithmId);
  std::memcpy(buffer + 8, "RSA1", 4);
  CEncryptionDetail::WriteUInt32LE(buffer + 12, static_cast<uint32_t>(modulusBytes * 8));
  CEncryptionDetail::WriteUInt32LE(buffer + 16, static_cast<uint32_t>(key.GetPublicExponent().GetBits(0, 32)));
  key.GetModulus().Encode(buffer + CEncryptionDetail::PublicBlobHeaderSize, modulusBytes);
  std::reverse(buffer + CEncryptionDetail::PublicBlobHeaderSize, buffer + blobSize);
  *length = static_cast<uint32_t>(blobSize);
  return true;
}

uint32_t CEncryption::GetPublicKeysChecksum()
{
  uint32_t sum = 0;
  for (int keyType : {int(ExchangeKey), int(SignatureKey)})
  {
    unsigned char blob[1000];
    uint32_t length = sizeof(blob);
    if (!GetOwnPublicKeyBlob(keyType, blob, &length))
      return 0;
    for (uint32_t i = 0; i < length; ++i)
      sum += blob[i];
  }
  return sum;
}

// --- Partner keys ---

bool CEncryption::SetPartnerPublicKey(const unsigned char* blob, uint32_t length)
{
  LogF(70, L"Reading partners public key");
  return CEncryptionDetail::ImportPublicKeyBlob(m_PartnerKeys->publicKey, blob, length);
}

bool CEncryption::SetPartnerSignatureKey(const unsigned char* blob, uint32_t length)
{
  LogF(70, L"Reading partners signature key");
  return CEncryptionDetail::ImportPublicKeyBlob(m_PartnerKeys->signatureKey, blob, length);
}

bool CEncryption::SetBuiltInPartnerKeys(bool alternate)
{
  const auto publicBlob = LegacyCryptoKeys::GetPartnerPublicKeyBlob(alternate);
  const auto signatureBlob = LegacyCryptoKeys::GetPartnerSignatureKeyBlob(alternate);
  if (!publicBlob || !signatureBlob)
  {
    LogF(300, L"CEncryption::SetBuiltInPartnerKeys: built-in partner keys (%1% set) are not configured",
         alternate ? L"alternate" : L"default");
    return false;
  }
  const bool publicSet = CEncryptionDetail::ImportPublicKeyBlob(m_PartnerKeys->publicKey, publicBlob->data(),
                                                                static_cast<uint32_t>(publicBlob->size()));
  const bool signatureSet = CEncryptionDetail::ImportPublicKeyBlob(m_PartnerKeys->signatureKey, signatureBlob->data(),
                                                                   static_cast<uint32_t>(signatureBlob->size()));
  return publicSet && signatureSet;
}

bool CEncryption::ImportPrivateKeyBlob(CryptoPP::InvertibleRSAFunction& key, const unsigned char* blob, uint32_t length)
{
  if (blob == nullptr || length < 20)
    return false;
  const uint32_t bits = CEncryptionDetail::ReadUInt32LE(blob + 12);
  const uint32_t exponent = CEncryptionDetail::ReadUInt32LE(blob + 16);
  const uint64_t full = bits / 8;
  const uint64_t half = bits / 16;
  // n, p, q, dp, dq, u, d, in this order; each must end inside the blob.
  const uint64_t sizes[7] = {full, half, half, half, half, half, full};
  CryptoPP::Integer values[7];
  uint64_t position = 20;
  for (int i = 0; i < 7; ++i)
  {
    if (sizes[i] > length - position)
      return false;
    values[i] = CEncryptionDetail::FromLittleEndian(blob + position, static_cast<size_t>(sizes[i]));
    position += sizes[i];
  }
  const auto& [n, p, q, dp, dq, u, d] = values;
  key.Initialize(n, CryptoPP::Integer(static_cast<CryptoPP::word>(exponent)), d, p, q, dp, dq, u);
  return CEncryptionDetail::ValidateKey(key, 1);
}

// --- RSA operations ---

bool CEncryption::RSAEncrypt(unsigned char* buffer, uint32_t* length, uint32_t capacity)
{
  if (length == nullptr || (buffer == nullptr && *length != 0))
    return false;
  const CryptoPP::RSAFunction& key = m_PartnerKeys->publicKey;
  if (!CEncryptionDetail::ValidateKey(key, 0))
    return false;
  // The plaintext lies in the buffer, so it cannot be longer than the buffer.
  if (*length > capacity)
  {
    LogF(300, L"EncryptRSA: input longer than the buffer");
    return false;
  }
  try
  {
    CEncryptionDetail::RsaEncryptor encryptor(key);
    const size_t chunkLimit = encryptor.FixedMaxPlaintextLength();
    const size_t blockSize = encryptor.FixedCiphertextLength();
    // A modulus too short for PKCS#1 padding carries no plaintext at all.
    if (chunkLimit == 0 && *length != 0)
    {
      LogF(300, L"EncryptRSA: partner key too short");
      return false;
    }
    CryptoPP::SecByteBlock scratch(capacity);
    uint64_t position = 0;
    uint64_t size = 0;
    while (position < *length)
    {
      const size_t chunk = static_cast<size_t>(std::min<uint64_t>(chunkLimit, *length - position));
      if (size + blockSize > capacity)
      {
        LogF(300, L"EncryptRSA: output buffer too small");
        return false;
      }
      encryptor.Encrypt(CEncryptionDetail::SharedRandomPool(), buffer + position, chunk, scratch.data() + size);
      std::reverse(scratch.data() + size, scratch.data() + size + blockSize);
      size += blockSize;
      position += chunk;
    }
    if (size != 0)
      std::memcpy(buffer, scratch.data(), static_cast<size_t>(size));
    *length = static_cast<uint32_t>(size);
    return true;
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.RSAEncrypt", e);
    return false;
  }
}

bool CEncryption::RSADecrypt(unsigned char* buffer, uint32_t* length)
{
  if (length == nullptr || (buffer == nullptr && *length != 0))
    return false;
  const CryptoPP::InvertibleRSAFunction& key = CEncryptionDetail::GetOwnKeys().exchangePrivate;
  if (!CEncryptionDetail::ValidateKey(key, 0))
  {
    LogF(300, L"RSADecrypt: invalid private key");
    return false;
  }
  try
  {
    CEncryptionDetail::RsaDecryptor decryptor(key);
    // 128 bytes for the system's keys.
    const size_t blockSize = decryptor.FixedCiphertextLength();
    CryptoPP::SecByteBlock plaintext(decryptor.FixedMaxPlaintextLength());
    uint64_t output = 0;
    for (uint64_t offset = 0; offset < *length; offset += blockSize)
    {
      const size_t block = static_cast<size_t>(std::min<uint64_t>(blockSize, *length - offset));
      unsigned char* blockStart = buffer + offset;
      std::reverse(blockStart, blockStart + block);
      // Crypto++ would read a short block as a small number; the format has whole blocks only.
      if (block != blockSize)
        throw CryptoPP::InvalidCiphertext("RSADecrypt: incomplete ciphertext block");
      const CryptoPP::DecodingResult result =
          decryptor.Decrypt(CEncryptionDetail::SharedRandomPool(), blockStart, block, plaintext);
      if (!result.isValidCoding)
        throw CryptoPP::InvalidCiphertext("RSADecrypt: invalid PKCS #1 padding");
      // The plaintext is shorter than its block: writing it never overtakes unread ciphertext.
      std::memcpy(buffer + output, plaintext.data(), result.messageLength);
      output += result.messageLength;
    }
    *length = static_cast<uint32_t>(output);
    return true;
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.RSADecrypt", e);
    return false;
  }
}

bool CEncryption::CreateSignature(const unsigned char* message, uint32_t length, unsigned char* signature,
                                  uint32_t* signatureLength)
{
  if (signatureLength == nullptr || (message == nullptr && length != 0))
    return false;
  const CryptoPP::InvertibleRSAFunction& key = CEncryptionDetail::GetOwnKeys().signaturePrivate;
  if (!CEncryptionDetail::ValidateKey(key, 0))
    return false;
  try
  {
    CEncryptionDetail::RsaSigner signer(key);
    CryptoPP::SecByteBlock scratch(signer.MaxSignatureLength());
    const unsigned char none = 0;
    const size_t size =
        signer.SignMessage(CEncryptionDetail::SharedRandomPool(), message ? message : &none, length, scratch);
    if (*signatureLength < size || signature == nullptr)
    {
      *signatureLength = 0;
      return false;
    }
    std::reverse_copy(scratch.data(), scratch.data() + size, signature);
    *signatureLength = static_cast<uint32_t>(size);
    return true;
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.CreateSignature", e);
    return false;
  }
}

bool CEncryption::VerifySignature(const unsigned char* message, uint32_t length, unsigned char* signature,
                                  uint32_t signatureLength)
{
  const CryptoPP::RSAFunction& key = m_PartnerKeys->signatureKey;
  if (!CEncryptionDetail::ValidateKey(key, 0))
  {
    LogF(300, L"Invalid signature key");
    return false;
  }
  bool verdict = false;
  if ((message != nullptr || length == 0) && (signature != nullptr || signatureLength == 0))
  {
    if (signature != nullptr)
      std::reverse(signature, signature + signatureLength);
    try
    {
      CEncryptionDetail::RsaVerifier verifier(key);
      // A signature is exactly the modulus length; a shorter or longer one is not a signature.
      const unsigned char none = 0;
      verdict = signatureLength == verifier.SignatureLength() &&
                verifier.VerifyMessage(message ? message : &none, length, signature, signatureLength);
    }
    catch (const CryptoPP::Exception& e)
    {
      LogException(L"Encryption.VerifySignature", e);
      verdict = false;
    }
  }
  if (!verdict)
    LogF(300, L"Failed to verify signature!");
  return verdict;
}

CEncryption::EnvelopeResult CEncryption::EncryptAndSign(unsigned char* buffer, uint32_t* length, uint32_t capacity)
{
  if (length == nullptr || buffer == nullptr)
    return EnvelopeEncryptFailed;
  const uint64_t plaintextLength = *length;
  if (uint64_t(capacity) < plaintextLength + 4)
    return EnvelopeEncryptFailed;
  CryptoPP::SecByteBlock scratch(capacity);
  if (plaintextLength != 0)
    std::memcpy(scratch.data() + 4, buffer, static_cast<size_t>(plaintextLength));
  uint32_t encryptedLength = static_cast<uint32_t>(plaintextLength);
  if (!RSAEncrypt(scratch.data() + 4, &encryptedLength, capacity - 4))
    return EnvelopeEncryptFailed;
  CEncryptionDetail::WriteUInt32LE(scratch.data(), encryptedLength);

  const int64_t room = int64_t(capacity) - int64_t(encryptedLength) - 8;
  const int64_t signatureSize =
      int64_t(CEncryptionDetail::ByteLength(CEncryptionDetail::GetOwnKeys().signaturePrivate.GetModulus()));
  if (room < 0 || room < signatureSize)
    return EnvelopeSignFailed;
  uint32_t signatureLength = static_cast<uint32_t>(room);
  if (!CreateSignature(scratch.data() + 4, encryptedLength, scratch.data() + 8 + encryptedLength, &signatureLength))
    return EnvelopeSignFailed;
  CEncryptionDetail::WriteUInt32LE(scratch.data() + 4 + encryptedLength, signatureLength);

  const uint32_t total = 8 + encryptedLength + signatureLength;
  std::memcpy(buffer, scratch.data(), total);
  *length = total;
  return EnvelopeWritten;
}

CEncryption::EnvelopeResult CEncryption::DecryptAndVerifySign(unsigned char* buffer, uint32_t* length, bool verify)
{
  if (length == nullptr || buffer == nullptr)
    return EnvelopeInvalid;
  const uint64_t total = *length;
  if (total <= 3)
    return EnvelopeInvalid;
  const uint32_t encryptedLength = CEncryptionDetail::ReadUInt32LE(buffer);
  if (encryptedLength == 0 || encryptedLength > total - 4)
    return EnvelopeInvalid;
  const uint64_t rest = total - 4 - encryptedLength;
  if (rest <= 3)
    return EnvelopeInvalid;
  const uint32_t signatureLength = CEncryptionDetail::ReadUInt32LE(buffer + 4 + encryptedLength);
  if (signatureLength > rest - 4)
    return EnvelopeInvalid;
  if (verify && !VerifySignature(buffer + 4, encryptedLength, buffer + 8 + encryptedLength, signatureLength))
    return EnvelopeInvalid;
  CryptoPP::SecByteBlock scratch(buffer + 4, encryptedLength);
  uint32_t plaintextLength = encryptedLength;
  if (!RSADecrypt(scratch.data(), &plaintextLength))
    return EnvelopeInvalid;
  std::memcpy(buffer, scratch.data(), plaintextLength);
  *length = plaintextLength;
  return EnvelopeDecrypted;
}

bool CEncryption::DecryptControlData(const std::wstring& base64Text, std::wstring& out,
                                     const unsigned char* privateKeyBlob, uint32_t privateKeyBlobLength)
{
  CryptoPP::InvertibleRSAFunction key;
  if (!ImportPrivateKeyBlob(key, privateKeyBlob, privateKeyBlobLength))
  {
    LogF(300, L"Could not parse private key BLOB");
    return false;
  }
  if (!CEncryptionDetail::ValidateKey(key, 0))
  {
    LogF(300, L"RSADecrypt: invalid private key");
    return false;
  }
  const ByteArrayTuple ciphertext = Base64DecodeToByteArray(base64Text);
  const unsigned char* cipherBytes = ciphertext.get<1>().get();
  const size_t cipherLength = cipherBytes ? static_cast<size_t>(ciphertext.get<0>()) : 0;
  std::string plaintext;
  try
  {
    CEncryptionDetail::RsaDecryptor decryptor(key);
    // One standard PKCS#1 ciphertext: exactly the modulus length (RFC 8017, 7.2.2).
    if (cipherLength != decryptor.FixedCiphertextLength())
      throw CryptoPP::InvalidCiphertext("DecryptControlData: ciphertext is not one RSA block");
    CryptoPP::SecByteBlock decrypted(decryptor.FixedMaxPlaintextLength());
    const CryptoPP::DecodingResult result =
        decryptor.Decrypt(CEncryptionDetail::SharedRandomPool(), cipherBytes, cipherLength, decrypted);
    if (!result.isValidCoding)
      throw CryptoPP::InvalidCiphertext("DecryptControlData: invalid PKCS #1 padding");
    plaintext.assign(reinterpret_cast<const char*>(decrypted.data()), result.messageLength);
  }
  catch (const CryptoPP::Exception& e)
  {
    LogException(L"Encryption.DecryptControlData", e);
    return false;
  }
  bool error = false;
  out = Utf82WStringEC(plaintext, error);
  SecureWipe(plaintext);
  if (error)
  {
    // Not a password: an empty one must not pass for it.
    LogF(300, L"DecryptControlData: Utf82WStringEC failed");
    return false;
  }
  return true;
}

// --- Buddy commands and stored values ---

bool CEncryption::DeCryptBCommand(unsigned char*& data, uint32_t& length, const unsigned char* sessionKey)
{
  if (data == nullptr && length != 0)
    return false;
  if ((length & 127) != 0)
  {
    if (sessionKey == nullptr)
    {
      LogF(400, L"CEncryption::DeCryptBCommand(): sessionKey is NULL");
      return false;
    }
    if (length <= 3)
    {
      LogF(300, L"CEncryption::DeCryptBCommand(): not enough data, len = %1%", length);
      return false;
    }
    const uint32_t payloadLength = length;
    const uint32_t checksum = CEncryptionDetail::ReadUInt32LE(data);
    data += 4;
    length -= 4;
    if (!DecryptBuddyData(data, length, sessionKey))
    {
      // Conforming peers pad to whole blocks: 4 + 16 k bytes.
      LogF(300, L"CEncryption::DeCryptBCommand(): invalid data length, len = %1%", payloadLength);
      return false;
    }
    const uint32_t dataChecksum = kxhelper::Crc32(data, length);
    if (dataChecksum == checksum)
      return true;
    LogF(300, L"CEncryption::DeCryptBCommand(): decrypt checksum error, dataChecksum = %1% checksum = %2%",
         dataChecksum, checksum);
    return false;
  }
  if (!RSADecrypt(data, &length))
  {
    LogF(400, L"CEncryption::DeCryptBCommand(): decrypt CMD_BUDDY_ENCRYPTED failed!");
    return false;
  }
  return true;
}

ByteArrayTuple CEncryption::EncryptWithStorageKey(const unsigned char* bytes, uint64_t length)
{
  if (length == 0 || bytes == nullptr)
    return ByteArrayTuple(0, {});
  CryptoPP::SecByteBlock key, iv;
  if (!CEncryptionDetail::StorageCipherMaterial(L"EncryptWithStorageKey", key, iv))
    return ByteArrayTuple(0, {});
  const uint64_t paddedLength = RoundUpToAESBlock(length);
  ByteArrayTuple result = MakeZeroedByteArrayTuple(paddedLength);
  unsigned char* data = result.get<1>().get();
  std::memcpy(data, bytes, static_cast<size_t>(length));
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher(key, key.size(), iv);
  cipher.ProcessData(data, data, static_cast<size_t>(paddedLength));
  return result;
}

ByteArrayTuple CEncryption::DecryptWithStorageKey(const unsigned char* bytes, uint64_t length)
{
  if (length == 0 || bytes == nullptr)
    return ByteArrayTuple(0, {});
  if (length % CryptoPP::AES::BLOCKSIZE != 0)
  {
    LogF(300, L"CEncryption::DecryptWithStorageKey: invalid length %1%", length);
    return ByteArrayTuple(0, {});
  }
  CryptoPP::SecByteBlock key, iv;
  if (!CEncryptionDetail::StorageCipherMaterial(L"DecryptWithStorageKey", key, iv))
    return ByteArrayTuple(0, {});
  ByteArrayTuple result = MakeByteArrayTuple(bytes, length);
  unsigned char* data = result.get<1>().get();
  CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher(key, key.size(), iv);
  cipher.ProcessData(data, data, static_cast<size_t>(length));
  return result;
}

} // namespace kxhelper
