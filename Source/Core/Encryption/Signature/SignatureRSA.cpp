#include "Core/Encryption/Signature/SignatureRSA.h"

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

namespace kxencrypt
{
namespace SignatureRSADetail
{

boost::shared_ptr<CryptoKeyRSA> RequireRsaKey(const boost::shared_ptr<ICryptoKey>& key)
{
  boost::shared_ptr<CryptoKeyRSA> rsaKey;
  if (key && key->GetKeyType() == KeyTypeRSA)
    rsaKey = boost::dynamic_pointer_cast<CryptoKeyRSA>(key);
  if (!rsaKey)
    throw CryptoException("SignatureRSA::SignatureRSA: Non RSA Key in RSA Crypto", int(CryptoError::InvalidKey));
  return rsaKey;
}

} // namespace SignatureRSADetail

SignatureRSA::SignatureRSA(const boost::shared_ptr<ICryptoKey>& rsaKey)
  : key(SignatureRSADetail::RequireRsaKey(rsaKey))
{
}

} // namespace kxencrypt
