#include "Core/Encryption/Hash/CryptoHash.h"

#include <cryptopp/cryptlib.h>

#include <utility>

namespace kxencrypt
{

CryptoHash::CryptoHash(std::unique_ptr<CryptoPP::HashTransformation> hash)
  : transformation(std::move(hash))
{
}

CryptoHash::~CryptoHash() = default;

void CryptoHash::Feed(const unsigned char* bytes, uint64_t length)
{
  if (!digest.IsEmpty() || !bytes || length == 0)
    return;
  transformation->Update(bytes, static_cast<size_t>(length));
}

void CryptoHash::Update(const std::string& data)
{
  Feed(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

void CryptoHash::Update(const kxhelper::ByteArrayTuple& data)
{
  // Feeding the tuple's bytes directly gives the same digest as the copy the interface describes.
  Feed(data.get<1>().get(), data.get<1>() ? data.get<0>() : 0);
}

void CryptoHash::Update(const kxhelper::CByteArrayWrapper& data)
{
  Feed(data.GetData(), data.GetData() ? data.GetLength() : 0);
}

kxhelper::ByteArrayTuple CryptoHash::Final()
{
  return FinalWrapped().GetTuple();
}

kxhelper::CByteArrayWrapper CryptoHash::FinalWrapped()
{
  if (digest.IsEmpty())
  {
    kxhelper::CByteArrayWrapper computed(transformation->DigestSize());
    transformation->Final(computed.GetData());
    digest = std::move(computed);
  }
  return digest;
}

bool CryptoHash::Verify(const kxhelper::ByteArrayTuple& expected)
{
  return Verify(kxhelper::CByteArrayWrapper(expected, true));
}

bool CryptoHash::Verify(const kxhelper::CByteArrayWrapper& expected)
{
  return FinalWrapped() == expected;
}

} // namespace kxencrypt
