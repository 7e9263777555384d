#pragma once

#include "Core/Encryption/Handshake/CipherFactory.h"

namespace kxencrypt
{

// The cipher factory of one cipher class and key class; instantiated in its source file for the
// three authenticated AES modes with CryptoKeyAES.
template <typename Cipher, typename Key>
class CipherFactoryTemplate : public CipherFactory
{
public:
  boost::shared_ptr<CipherSymetricAuthenticatedBase>
  CreateCipher(const boost::shared_ptr<ICryptoKey>& key) const override;
  boost::shared_ptr<ICryptoKey> CreateKey(const kxhelper::ByteArrayTuple& packed) const override;
  boost::shared_ptr<ICryptoKey> CreateKeyFromRandomData(const kxhelper::ByteArrayTuple& data) const override;
  boost::shared_ptr<ICryptoKey> GenerateKey(const IRandomSource& random) const override;
};

class CipherAESEAX;
class CipherAESCCM;
class CipherAESGCM;
class CryptoKeyAES;

extern template class CipherFactoryTemplate<CipherAESEAX, CryptoKeyAES>;
extern template class CipherFactoryTemplate<CipherAESCCM, CryptoKeyAES>;
extern template class CipherFactoryTemplate<CipherAESGCM, CryptoKeyAES>;

} // namespace kxencrypt
