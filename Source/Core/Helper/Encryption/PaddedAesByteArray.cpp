#include "Core/Helper/Encryption/PaddedAesByteArray.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"

#include <boost/format.hpp>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

namespace kxhelper
{

namespace PaddedAesByteArrayDetail
{

constexpr uint64_t BlockSize = CryptoPP::AES::BLOCKSIZE;

// Crypto++ would throw its own exception when keying, which the callers (who catch
// CEncryptionError) would not expect.
void CheckKeyLength(const char* operation, uint64_t keyLength)
{
  if (keyLength != 16 && keyLength != 24 && keyLength != 32)
    throw CEncryptionError(boost::str(boost::format("%1%: Invalid key length : %2%") % operation % keyLength));
}

} // namespace PaddedAesByteArrayDetail

ByteArrayTuple EncryptByteArrayWithPadding(const ByteArrayTuple& plaintext, const ByteArrayTuple& key)
{
  using namespace PaddedAesByteArrayDetail;
  const auto [input, length] = ByteArrayHelper::Detail::Bytes(plaintext);
  if (length == 0)
    return ByteArrayTuple(0, {});
  const auto [keyBytes, keyLength] = ByteArrayHelper::Detail::Bytes(key);
  CheckKeyLength("EncryptByteArrayWithPadding", keyLength);

  const uint64_t capacity = length - length % BlockSize + 2 * BlockSize;
  ByteArrayTuple output = MakeByteArrayTuple(capacity);
  unsigned char* data = output.get<1>().get();
  KXAutoSeededRandomPool pool(false, 32);
  pool.GenerateBlock(data, BlockSize);

  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher(keyBytes, static_cast<size_t>(keyLength), data);
  auto* sink = new CryptoPP::ArraySink(data + BlockSize, static_cast<size_t>(capacity - BlockSize));
  CryptoPP::ArraySource source(input, static_cast<size_t>(length), true,
                               new CryptoPP::StreamTransformationFilter(cipher, sink));
  output.get<0>() = BlockSize + sink->TotalPutLength();
  return output;
}

ByteArrayTuple DecryptByteArrayWithPadding(const ByteArrayTuple& ciphertext, const ByteArrayTuple& key)
{
  using namespace PaddedAesByteArrayDetail;
  const auto [input, length] = ByteArrayHelper::Detail::Bytes(ciphertext);
  if (length == 0)
    return ByteArrayTuple(0, {});
  if (length < 2 * BlockSize)
    throw CEncryptionError("DecryptByteArrayWithPadding: Invalid Ciphertext, ciphertext too short");
  if (length % BlockSize != 0)
    throw CEncryptionError(boost::str(
        boost::format("DecryptByteArrayWithPadding: Invalid Ciphertext length, not multiple of blocksize : %1%") %
        length));
  const auto [keyBytes, keyLength] = ByteArrayHelper::Detail::Bytes(key);
  CheckKeyLength("DecryptByteArrayWithPadding", keyLength);

  ByteArrayTuple output = MakeByteArrayTuple(length - BlockSize);
  try
  {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher(keyBytes, static_cast<size_t>(keyLength), input);
    auto* sink = new CryptoPP::ArraySink(output.get<1>().get(), static_cast<size_t>(length - BlockSize));
    CryptoPP::ArraySource source(input + BlockSize, static_cast<size_t>(length - BlockSize), true,
                                 new CryptoPP::StreamTransformationFilter(cipher, sink));
    output.get<0>() = sink->TotalPutLength();
  }
  catch (const CryptoPP::Exception& e)
  {
    throw CEncryptionError(
        boost::str(boost::format("StoredDataCipherAES: Invalid Ciphertext, error: \"%1%\"") % e.what()));
  }
  if (output.get<0>() == 0)
    output.get<1>().reset();
  return output;
}

} // namespace kxhelper
