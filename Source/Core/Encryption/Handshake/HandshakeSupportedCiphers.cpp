#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"

#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Handshake/CipherFactoryTemplate.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxencrypt
{

namespace
{
const std::vector<uint32_t>& SupportedCipherList()
{
  static const std::vector<uint32_t> list{3, 1, 2};
  return list;
}
} // namespace

uint32_t ChooseCommonType(const std::vector<uint32_t>& own, const std::vector<uint32_t>& offered)
{
  for (const uint32_t type : own)
  {
    if (std::find(offered.begin(), offered.end(), type) != offered.end())
      return type;
  }
  return 0;
}

bool HandshakeSupportedCiphers::IsSupported(uint32_t type) const
{
  const auto& list = SupportedCipherList();
  return std::find(list.begin(), list.end(), type) != list.end();
}

const std::vector<uint32_t>& HandshakeSupportedCiphers::GetSupported() const
{
  return SupportedCipherList();
}

boost::shared_ptr<CipherFactory> HandshakeSupportedCiphers::CreateCipherFactory(uint32_t type) const
{
  switch (type)
  {
  case 1:
    return boost::make_shared<CipherFactoryTemplate<CipherAESEAX, CryptoKeyAES>>();
  case 2:
    return boost::make_shared<CipherFactoryTemplate<CipherAESCCM, CryptoKeyAES>>();
  case 3:
    return boost::make_shared<CipherFactoryTemplate<CipherAESGCM, CryptoKeyAES>>();
  default:
    return boost::shared_ptr<CipherFactory>();
  }
}

uint32_t HandshakeSupportedCiphers::ChooseCommon(const std::vector<uint32_t>& offered) const
{
  return ChooseCommonType(SupportedCipherList(), offered);
}

} // namespace kxencrypt
