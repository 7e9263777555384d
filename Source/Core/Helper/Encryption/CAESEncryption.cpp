#include "Core/Helper/Encryption/CAESEncryption.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <cstring>

namespace kxhelper
{

// The cipher's position in its key stream is the direction's state. Copies of a record share
// the cipher, the key and the IV.
struct CAESEncryption::Direction
{
  using Cipher = CryptoPP::OFB_Mode<CryptoPP::AES>::Encryption;

  std::shared_ptr<Cipher> cipher;
  std::shared_ptr<const CryptoPP::SecByteBlock> key; // 32 bytes
  std::shared_ptr<const CryptoPP::SecByteBlock> iv;  // 16 bytes

  void Set(const unsigned char* newKey, const unsigned char* newIV)
  {
    key = std::make_shared<const CryptoPP::SecByteBlock>(newKey, CAESEncryption::KeyLength);
    iv = std::make_shared<const CryptoPP::SecByteBlock>(newIV, CAESEncryption::IVLength);
    cipher = std::make_shared<Cipher>(key->data(), key->size(), iv->data(), iv->size());
  }

  bool Process(unsigned char* buffer, uint64_t length, uint64_t sequence)
  {
    if (!cipher || (buffer == nullptr && length != 0))
      return false;
    if (sequence != 0)
    {
      // The packet's IV: the sequence number little-endian, then bytes 8 to 15 of the key set's IV.
      unsigned char packetIV[CAESEncryption::IVLength];
      kxhelper::LittleEndian::WriteU64(packetIV, sequence);
      std::memcpy(packetIV + 8, iv->data() + 8, 8);
      cipher->Resynchronize(packetIV, sizeof(packetIV));
    }
    if (length != 0)
      cipher->ProcessData(buffer, buffer, static_cast<size_t>(length));
    return true;
  }

  bool Import(const unsigned char* blob, uint32_t length)
  {
    if (blob == nullptr || length != CAESEncryption::KeyBlobLength)
    {
      LogF(100, L"Reading session key failed: not enough data");
      return false;
    }
    Set(blob, blob + CAESEncryption::KeyLength);
    return true;
  }

  bool Export(unsigned char* buffer, uint32_t* length) const
  {
    if (buffer == nullptr || length == nullptr || *length < CAESEncryption::KeyBlobLength || !key || !iv)
      return false;
    std::memcpy(buffer, key->data(), CAESEncryption::KeyLength);
    std::memcpy(buffer + CAESEncryption::KeyLength, iv->data(), CAESEncryption::IVLength);
    *length = CAESEncryption::KeyBlobLength;
    return true;
  }

  void Generate()
  {
    KXAutoSeededRandomPool pool(false, 32);
    CryptoPP::SecByteBlock newIV(CAESEncryption::IVLength);
    CryptoPP::SecByteBlock newKey(CAESEncryption::KeyLength);
    pool.GenerateBlock(newIV, newIV.size());
    pool.GenerateBlock(newKey, newKey.size());
    Set(newKey, newIV);
  }
};

CAESEncryption::CAESEncryption()
  : m_Encryption(std::make_unique<Direction>())
  , m_Decryption(std::make_unique<Direction>())
{
}

CAESEncryption::CAESEncryption(const CAESEncryption& other)
  : CSymmetricEncryption(other)
  , m_Encryption(std::make_unique<Direction>(*other.m_Encryption))
  , m_Decryption(std::make_unique<Direction>(*other.m_Decryption))
{
}

CAESEncryption& CAESEncryption::operator=(const CAESEncryption& other)
{
  if (this != &other)
  {
    CSymmetricEncryption::operator=(other);
    *m_Encryption = *other.m_Encryption;
    *m_Decryption = *other.m_Decryption;
  }
  return *this;
}

CAESEncryption::~CAESEncryption() = default;

boost::shared_ptr<CSymmetricEncryption> CAESEncryption::Clone() const
{
  return boost::shared_ptr<CSymmetricEncryption>(new CAESEncryption(*this));
}

int CAESEncryption::GetKeyLength() const
{
  return KeyLength;
}

bool CAESEncryption::Encrypt(unsigned char* buffer, uint64_t length, uint64_t sequence)
{
  return m_Encryption->Process(buffer, length, sequence);
}

bool CAESEncryption::Decrypt(unsigned char* buffer, uint64_t length, uint64_t sequence)
{
  // OFB: decryption is the same exclusive-or with the key stream.
  return m_Decryption->Process(buffer, length, sequence);
}

bool CAESEncryption::ImportEncryptionKey(const unsigned char* blob, uint32_t length)
{
  return m_Encryption->Import(blob, length);
}

bool CAESEncryption::ImportDecryptionKey(const unsigned char* blob, uint32_t length)
{
  return m_Decryption->Import(blob, length);
}

bool CAESEncryption::ExportEncryptionKey(unsigned char* buffer, uint32_t* length) const
{
  return m_Encryption->Export(buffer, length);
}

bool CAESEncryption::ExportDecryptionKey(unsigned char* buffer, uint32_t* length) const
{
  return m_Decryption->Export(buffer, length);
}

void CAESEncryption::GenerateKeys()
{
  m_Encryption->Generate();
  m_Decryption->Generate();
}

bool CAESEncryption::SetKeysFromSecret(const unsigned char* secret, uint64_t length)
{
  if (secret == nullptr || length < KeyBlobLength)
  {
    LogF(300, L"CAESEncryption::SetKeysFromSecret: secret too short (%1% bytes)", length);
    return false;
  }
  CryptoPP::SecByteBlock digest(CryptoPP::SHA512::DIGESTSIZE);
  CryptoPP::SHA512().CalculateDigest(digest, secret, KeyBlobLength);
  return ImportEncryptionKey(digest, KeyBlobLength) && ImportDecryptionKey(digest, KeyBlobLength);
}

} // namespace kxhelper
