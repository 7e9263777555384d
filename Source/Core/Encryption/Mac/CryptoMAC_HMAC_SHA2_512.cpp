#include "Core/Encryption/Mac/CryptoMAC_HMAC_SHA2_512.h"

#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

namespace kxencrypt
{
namespace CryptoMACHMACDetail
{

const CryptoKeyMAC& RequireMacKey(const boost::shared_ptr<ICryptoKey>& key)
{
  const CryptoKeyMAC* macKey =
      (key && key->GetKeyType() == KeyTypeMAC) ? dynamic_cast<const CryptoKeyMAC*>(key.get()) : nullptr;
  if (!macKey)
    throw CryptoException("CryptoMAC::CryptoMAC: Key is of the wrong type", int(CryptoError::InvalidKey));
  return *macKey;
}

} // namespace CryptoMACHMACDetail

CryptoMAC_HMAC_SHA2_512::CryptoMAC_HMAC_SHA2_512(const boost::shared_ptr<ICryptoKey>& key)
  : CryptoMAC(std::make_unique<CryptoPP::HMAC<CryptoPP::SHA512>>())
{
  const CryptoKeyMAC& macKey = CryptoMACHMACDetail::RequireMacKey(key);
  SetKey(macKey.GetKey().GetData(), macKey.GetKeyLength());
}

} // namespace kxencrypt
