#include "Core/Encryption/Cipher/CipherRSA.h"

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/oaep.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <algorithm>

namespace kxencrypt
{
namespace CipherRSADetail
{

using Scheme = CryptoPP::RSAES<CryptoPP::OAEP<CryptoPP::SHA1>>;

// The text the Crypto++ decryption filter gives a block that does not decode.
const char* const InvalidBlockText = "PK_DefaultDecryptionFilter: invalid ciphertext";

const CryptoKeyRSA* RequireRsaKey(const boost::shared_ptr<ICryptoKey>& key)
{
  const int32_t type = key ? key->GetKeyType() : 0;
  const CryptoKeyRSA* rsaKey =
      (type == KeyTypeRSA || type == KeyTypeMasterKey) ? dynamic_cast<const CryptoKeyRSA*>(key.get()) : nullptr;
  if (!rsaKey)
    throw CryptoException("StoredDataCipherRSA: Non RSA key in RSA crypto", int(CryptoError::InternalError));
  return rsaKey;
}

[[noreturn]] void ThrowInvalidCiphertext(const std::string& text)
{
  throw CryptoException("StoredDataCipherRSA: Invalid Ciphertext, error: \"" + text + "\"",
                        int(CryptoError::InvalidCipherText));
}

} // namespace CipherRSADetail

CipherRSA::CipherRSA(const boost::shared_ptr<ICryptoKey>& key)
  : m_key(key)
  , m_rsaKey(CipherRSADetail::RequireRsaKey(key))
{
}

kxhelper::ByteArrayTuple CipherRSA::Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                            const IRandomSource& random) const
{
  const unsigned char* input = plaintext.get<1>().get();
  const uint64_t n = input ? plaintext.get<0>() : 0;
  if (n == 0)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());

  RandomGenerator generator(random);
  const CipherRSADetail::Scheme::Encryptor encryptor(*m_rsaKey->GetPublicKey());
  const uint64_t blockSize = encryptor.FixedCiphertextLength();
  const uint64_t pieceSize = encryptor.FixedMaxPlaintextLength();
  if (pieceSize == 0)
    throw CryptoException("StoredDataCipherRSA: key too small for OAEP", int(CryptoError::InvalidKey));
  const uint64_t blocks = (n + pieceSize - 1) / pieceSize;
  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(blocks * blockSize);
  unsigned char* cursor = output.get<1>().get();
  for (uint64_t offset = 0; offset < n; offset += pieceSize, cursor += blockSize)
  {
    const uint64_t piece = std::min(pieceSize, n - offset);
    encryptor.Encrypt(generator.GetGenerator(), input + offset, static_cast<size_t>(piece), cursor);
  }
  return output;
}

kxhelper::ByteArrayTuple CipherRSA::Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                            const IRandomSource& random) const
{
  if (!m_rsaKey->IsSecret() || !m_rsaKey->GetPrivateKey())
    throw CryptoException("StoredDataCipherRSA: key is not decryption key!", int(CryptoError::InvalidKey));
  const unsigned char* input = ciphertext.get<1>().get();
  const uint64_t total = input ? ciphertext.get<0>() : 0;
  if (total == 0)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());

  RandomGenerator generator(random);
  const CipherRSADetail::Scheme::Decryptor decryptor(*m_rsaKey->GetPrivateKey());
  const uint64_t blockSize = decryptor.FixedCiphertextLength();
  const uint64_t pieceSize = decryptor.FixedMaxPlaintextLength();
  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(total / blockSize * pieceSize);
  unsigned char* destination = output.get<1>().get();
  uint64_t written = 0;
  try
  {
    for (uint64_t offset = 0; offset < total; offset += blockSize)
    {
      // A short last block is refused here: read as a number it could still decode.
      if (total - offset < blockSize)
        CipherRSADetail::ThrowInvalidCiphertext(CipherRSADetail::InvalidBlockText);
      const CryptoPP::DecodingResult result = decryptor.Decrypt(generator.GetGenerator(), input + offset,
                                                                static_cast<size_t>(blockSize), destination + written);
      if (!result.isValidCoding)
        CipherRSADetail::ThrowInvalidCiphertext(CipherRSADetail::InvalidBlockText);
      written += result.messageLength;
    }
  }
  catch (const CryptoPP::Exception& error)
  {
    CipherRSADetail::ThrowInvalidCiphertext(error.GetWhat());
  }
  output.get<0>() = written;
  if (written == 0)
    output.get<1>().reset();
  return output;
}

} // namespace kxencrypt
