#pragma once

#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"

namespace kxencrypt
{

// AES-EAX. 16-byte IVs.
class CipherAESEAX : public CipherSymetricAuthenticatedBase
{
public:
  explicit CipherAESEAX(const boost::shared_ptr<ICryptoKey>& key);

  unsigned int GetIVSize() const override { return 16; }
  unsigned int GetTagSize() const override { return 16; }
  std::string GetName() const override { return "CipherAESEAX"; }

protected:
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateEncryption() const override;
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateDecryption() const override;
};

} // namespace kxencrypt
