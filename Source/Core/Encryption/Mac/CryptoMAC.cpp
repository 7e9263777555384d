#include "Core/Encryption/Mac/CryptoMAC.h"

#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/misc.h>

#include <utility>

namespace kxencrypt
{

CryptoMAC::CryptoMAC(std::unique_ptr<CryptoPP::MessageAuthenticationCode> code)
  : mac(std::move(code))
{
}

CryptoMAC::~CryptoMAC() = default;

void CryptoMAC::SetKey(const unsigned char* key, uint64_t length)
{
  if (length > 0x7FFFFFFF || !mac->IsValidKeyLength(static_cast<size_t>(length)))
    throw CryptoException("CryptoMAC::CryptoMAC: invalid key length", int(CryptoError::InvalidKey));
  mac->SetKey(key, static_cast<size_t>(length));
}

void CryptoMAC::Feed(const unsigned char* bytes, uint64_t length)
{
  if (!result.IsEmpty() || !bytes || length == 0)
    return;
  mac->Update(bytes, static_cast<size_t>(length));
}

void CryptoMAC::Update(const kxhelper::CByteArrayWrapper& data)
{
  Feed(data.GetData(), data.GetLength());
}

void CryptoMAC::Update(const kxhelper::ByteArrayTuple& data)
{
  Feed(data.get<1>().get(), data.get<0>());
}

const kxhelper::CByteArrayWrapper& CryptoMAC::Final()
{
  if (result.IsEmpty())
  {
    kxhelper::CByteArrayWrapper tag(mac->DigestSize());
    mac->Final(tag.GetData());
    result = std::move(tag);
  }
  return result;
}

bool CryptoMAC::Verify(const kxhelper::CByteArrayWrapper& expected)
{
  const kxhelper::CByteArrayWrapper& tag = Final();
  if (tag.GetLength() != expected.GetLength())
    return false;
  if (!expected.GetData())
    return tag.GetLength() == 0;
  return CryptoPP::VerifyBufsEqual(tag.GetData(), expected.GetData(), static_cast<size_t>(tag.GetLength()));
}

} // namespace kxencrypt
