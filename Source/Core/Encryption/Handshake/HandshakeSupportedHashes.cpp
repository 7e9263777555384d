#include "Core/Encryption/Handshake/HandshakeSupportedHashes.h"

#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/HashFactoryTemplate.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_256.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxencrypt
{

namespace
{
const std::vector<uint32_t>& SupportedHashList()
{
  static const std::vector<uint32_t> list{2, 1};
  return list;
}
} // namespace

bool HandshakeSupportedHashes::IsSupported(uint32_t type) const
{
  const auto& list = SupportedHashList();
  return std::find(list.begin(), list.end(), type) != list.end();
}

const std::vector<uint32_t>& HandshakeSupportedHashes::GetSupported() const
{
  return SupportedHashList();
}

boost::shared_ptr<HashFactory> HandshakeSupportedHashes::CreateHashFactory(uint32_t type) const
{
  switch (type)
  {
  case 1:
    return boost::make_shared<HashFactoryTemplate<CryptoHashSHA2_256>>();
  case 2:
    return boost::make_shared<HashFactoryTemplate<CryptoHashSHA2_512>>();
  default:
    return boost::shared_ptr<HashFactory>();
  }
}

uint32_t HandshakeSupportedHashes::ChooseCommon(const std::vector<uint32_t>& offered) const
{
  return ChooseCommonType(SupportedHashList(), offered);
}

} // namespace kxencrypt
