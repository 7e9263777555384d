#include "Core/Encryption/StoredData/StoredDataMasterKey.h"

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/StoredData/IMasterKeySettings.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/integer.h>
#include <cryptopp/rsa.h>

#include <string>

namespace kxencrypt
{

namespace StoredDataMasterKeyDetail
{

const long g_PublicExponent = 65537;

// The configured modulus, or empty. Decimal digits only, so that Crypto++ cannot read it in
// another base.
std::string ConfiguredModulus(int32_t id)
{
  const auto settings = IMasterKeySettings::Registered();
  std::string modulus = settings ? settings->GetMasterKeyModulus(id) : std::string();
  if (modulus.empty() || modulus.find_first_not_of("0123456789") != std::string::npos)
    return {};
  return modulus;
}

} // namespace StoredDataMasterKeyDetail

StoredDataMasterKey::StoredDataMasterKey(int32_t id)
  : CryptoKeyRSA(KeyTypeMasterKey, true)
  , wellKnownId(id)
{
  if (id != 0 && id != 1)
    throw CryptoException("StoredDataKeyFactory::CreateWellKnownKey: unknown key", int(CryptoError::UnknownKey));
  secret = false;
  const std::string modulus = StoredDataMasterKeyDetail::ConfiguredModulus(id);
  if (modulus.empty())
    throw CryptoException("StoredDataKeyFactory::CreateWellKnownKey: master key not configured",
                          int(CryptoError::UnknownKey));
  // The trailing dot makes Crypto++ read the text as decimal.
  publicKey->Initialize(CryptoPP::Integer((modulus + ".").c_str()),
                        CryptoPP::Integer(StoredDataMasterKeyDetail::g_PublicExponent));
}

bool StoredDataMasterKey::IsConfigured(int32_t id)
{
  return (id == 0 || id == 1) && !StoredDataMasterKeyDetail::ConfiguredModulus(id).empty();
}

kxhelper::ByteArrayTuple StoredDataMasterKey::ExportKey() const
{
  throw CryptoException("StoredDataMasterKey::ExportKey: a master key has no secret form",
                        int(CryptoError::InvalidKey));
}

kxhelper::ByteArrayTuple StoredDataMasterKey::ExportPublicKey() const
{
  return kxhelper::ByteArrayTuple();
}

} // namespace kxencrypt
