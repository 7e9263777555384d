#include "Core/Encryption/StoredData/StoredDataKeyFactory.h"

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredDataKey.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/StoredData/StoredDataMasterKey.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

boost::shared_ptr<CryptoKey> StoredDataKeyFactory::ImportKey(const kxhelper::ByteArrayTuple& packed)
{
  switch (StoredDataKey::GetKeyType(packed))
  {
  case KeyTypeRSA:
    return boost::make_shared<CryptoKeyRSA>(packed, RandomSource());
  case KeyTypeAES:
    return boost::make_shared<CryptoKeyAES>(packed);
  default:
    throw CryptoException("StoredDataKeyFactory::ImportKey: invalid keytype", int(CryptoError::InvalidKey));
  }
}

boost::shared_ptr<CryptoKey> StoredDataKeyFactory::CreateWellKnownKey(int32_t wellKnownId)
{
  return boost::make_shared<StoredDataMasterKey>(wellKnownId);
}

boost::shared_ptr<CryptoKey> StoredDataKeyFactory::CreateAESKey(bool wrapping)
{
  return boost::make_shared<CryptoKeyAES>(wrapping, RandomSource());
}

boost::shared_ptr<CryptoKey> StoredDataKeyFactory::CreateRSAKey(bool wrapping)
{
  return boost::make_shared<CryptoKeyRSA>(wrapping, RandomSource());
}

boost::shared_ptr<CryptoKey> StoredDataKeyFactory::CreatePasswordKey(const std::wstring& password)
{
  return boost::make_shared<CryptoKeyPassword>(password);
}

} // namespace kxencrypt
