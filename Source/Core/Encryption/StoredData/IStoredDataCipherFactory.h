#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

class ICipher;
class ICryptoKey;

// The cipher that stored data of a key is encrypted with. The secure-network library implements
// it (CreateStoredDataCipher) and the application installs it with
// StoredDataEncryptionLowLevel::SetCipherFactory: by the key's type, 1 and 5 RSA, 2 and 6 the AES
// mode (1 CBC, 2 CCM, 3 EAX, 4 GCM; others throw CryptoException "CreateCipher: Unknown
// BlockCipherMode", code 3), 3 the password cipher; other types throw "CreateCipher: Unknown
// KeyType", code 3. The mode is ignored for types 1, 3 and 5.
class IStoredDataCipherFactory
{
public:
  virtual ~IStoredDataCipherFactory();

  virtual boost::shared_ptr<ICipher> CreateStoredDataCipher(const boost::shared_ptr<ICryptoKey>& key,
                                                            uint32_t blockCipherMode) const = 0;
};

} // namespace kxencrypt
