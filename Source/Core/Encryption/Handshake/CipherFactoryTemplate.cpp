#include "Core/Encryption/Handshake/CipherFactoryTemplate.h"

#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

template <typename Cipher, typename Key>
boost::shared_ptr<CipherSymetricAuthenticatedBase>
CipherFactoryTemplate<Cipher, Key>::CreateCipher(const boost::shared_ptr<ICryptoKey>& key) const
{
  return boost::make_shared<Cipher>(key);
}

template <typename Cipher, typename Key>
boost::shared_ptr<ICryptoKey>
CipherFactoryTemplate<Cipher, Key>::CreateKey(const kxhelper::ByteArrayTuple& packed) const
{
  return boost::make_shared<Key>(packed);
}

template <typename Cipher, typename Key>
boost::shared_ptr<ICryptoKey>
CipherFactoryTemplate<Cipher, Key>::CreateKeyFromRandomData(const kxhelper::ByteArrayTuple& data) const
{
  return boost::make_shared<Key>(false, data);
}

template <typename Cipher, typename Key>
boost::shared_ptr<ICryptoKey> CipherFactoryTemplate<Cipher, Key>::GenerateKey(const IRandomSource& random) const
{
  return boost::make_shared<Key>(false, random);
}

template class CipherFactoryTemplate<CipherAESEAX, CryptoKeyAES>;
template class CipherFactoryTemplate<CipherAESCCM, CryptoKeyAES>;
template class CipherFactoryTemplate<CipherAESGCM, CryptoKeyAES>;

} // namespace kxencrypt
