#include "Core/Encryption/Cipher/CipherAESCBC.h"

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <string>

namespace kxencrypt
{
namespace CipherAESCBCDetail
{

constexpr uint64_t BlockSize = 16;

const CryptoKeyAES* RequireAesKey(const boost::shared_ptr<ICryptoKey>& key)
{
  const int32_t type = key ? key->GetKeyType() : 0;
  const CryptoKeyAES* aesKey = (type == KeyTypeAES || type == KeyTypeAES6 || type == KeyTypeAES8)
                                   ? dynamic_cast<const CryptoKeyAES*>(key.get())
                                   : nullptr;
  if (!aesKey)
    throw CryptoException("StoredDataCipherAES: Non AES key in AES crypto", int(CryptoError::InternalError));
  return aesKey;
}

[[noreturn]] void ThrowInvalidCiphertext(const std::string& message)
{
  throw CryptoException(message, int(CryptoError::InvalidCipherText));
}

} // namespace CipherAESCBCDetail

CipherAESCBC::CipherAESCBC(const boost::shared_ptr<ICryptoKey>& key)
  : m_key(key)
  , m_aesKey(CipherAESCBCDetail::RequireAesKey(key))
{
}

CipherAESCBC::CipherAESCBC() = default;

kxhelper::ByteArrayTuple CipherAESCBC::Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                               const IRandomSource& random) const
{
  return EncryptWithKey(plaintext, m_aesKey->GetKey(), random);
}

kxhelper::ByteArrayTuple CipherAESCBC::Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                               const IRandomSource& random) const
{
  return DecryptWithKey(ciphertext, m_aesKey->GetKey(), random);
}

kxhelper::ByteArrayTuple CipherAESCBC::EncryptWithKey(const kxhelper::ByteArrayTuple& plaintext,
                                                      const kxhelper::CByteArrayWrapper& key,
                                                      const IRandomSource& random) const
{
  const unsigned char* input = plaintext.get<1>().get();
  const uint64_t n = input ? plaintext.get<0>() : 0;
  if (n == 0)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());

  RandomGenerator generator(random);
  const uint64_t capacity = n - n % CipherAESCBCDetail::BlockSize + 2 * CipherAESCBCDetail::BlockSize;
  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(capacity);
  unsigned char* iv = output.get<1>().get();
  generator.Fill(iv, CipherAESCBCDetail::BlockSize);

  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption;
  try
  {
    encryption.SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()), iv, CipherAESCBCDetail::BlockSize);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException("StoredDataCipherAES: Invalid key, error: \"" + error.GetWhat() + "\"",
                          int(CryptoError::InvalidKey));
  }
  CryptoPP::ArraySink* sink = new CryptoPP::ArraySink(iv + CipherAESCBCDetail::BlockSize,
                                                      static_cast<size_t>(capacity - CipherAESCBCDetail::BlockSize));
  CryptoPP::StreamTransformationFilter filter(encryption, sink);
  filter.Put(input, static_cast<size_t>(n));
  filter.MessageEnd();
  output.get<0>() = CipherAESCBCDetail::BlockSize + sink->TotalPutLength();
  return output;
}

kxhelper::ByteArrayTuple CipherAESCBC::DecryptWithKey(const kxhelper::ByteArrayTuple& ciphertext,
                                                      const kxhelper::CByteArrayWrapper& key,
                                                      const IRandomSource& /*random*/) const
{
  const unsigned char* input = ciphertext.get<1>().get();
  const uint64_t total = input ? ciphertext.get<0>() : 0;
  if (total == 0)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
  if (total < 2 * CipherAESCBCDetail::BlockSize)
    CipherAESCBCDetail::ThrowInvalidCiphertext("StoredDataCipherAES: Invalid Ciphertext, ciphertext too short");
  if (total % CipherAESCBCDetail::BlockSize != 0)
    CipherAESCBCDetail::ThrowInvalidCiphertext(
        "StoredDataCipherAES: Invalid Ciphertext length, not multiple of blocksize : " + std::to_string(total));

  const uint64_t capacity = total - CipherAESCBCDetail::BlockSize;
  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(capacity);
  try
  {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption;
    decryption.SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()), input, CipherAESCBCDetail::BlockSize);
    CryptoPP::ArraySink* sink = new CryptoPP::ArraySink(output.get<1>().get(), static_cast<size_t>(capacity));
    CryptoPP::StreamTransformationFilter filter(decryption, sink);
    filter.Put(input + CipherAESCBCDetail::BlockSize, static_cast<size_t>(capacity));
    filter.MessageEnd();
    output.get<0>() = sink->TotalPutLength();
    if (output.get<0>() == 0)
      output.get<1>().reset();
  }
  catch (const CryptoPP::Exception& error)
  {
    CipherAESCBCDetail::ThrowInvalidCiphertext("StoredDataCipherAES: Invalid Ciphertext, error: \"" + error.GetWhat() +
                                               "\"");
  }
  return output;
}

} // namespace kxencrypt
