#include "Core/Encryption/Tests/RsaTestKeys.h"

#include "Core/Encryption/Key/KeyType.h"

#include <cryptopp/rsa.h>

namespace kxencrypttest
{

MasterKindKey::MasterKindKey(const kxencrypt::CryptoKeyRSA& from)
  : CryptoKeyRSA(kxencrypt::KeyTypeMasterKey, true)
{
  secret = false;
  publicKey->Initialize(from.GetPublicKey()->GetModulus(), from.GetPublicKey()->GetPublicExponent());
}

} // namespace kxencrypttest
