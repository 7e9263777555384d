#pragma once

#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"

namespace kxencrypt
{

// AES-GCM with the 2K multiplication tables. 12-byte IVs.
class CipherAESGCM : public CipherSymetricAuthenticatedBase
{
public:
  explicit CipherAESGCM(const boost::shared_ptr<ICryptoKey>& key);

  unsigned int GetIVSize() const override { return 12; }
  unsigned int GetTagSize() const override { return 16; }
  std::string GetName() const override { return "CipherAESGCM"; }

protected:
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateEncryption() const override;
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateDecryption() const override;
};

} // namespace kxencrypt
