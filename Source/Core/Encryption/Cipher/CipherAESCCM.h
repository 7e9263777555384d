#pragma once

#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"

namespace kxencrypt
{

// AES-CCM with a 16-byte tag; one message holds at most 65,535 bytes (a 13-byte IV leaves 2 length bytes). 13-byte IVs.
class CipherAESCCM : public CipherSymetricAuthenticatedBase
{
public:
  explicit CipherAESCCM(const boost::shared_ptr<ICryptoKey>& key);

  unsigned int GetIVSize() const override { return 13; }
  unsigned int GetTagSize() const override { return 16; }
  std::string GetName() const override { return "CipherAESCCM"; }

protected:
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateEncryption() const override;
  std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CreateDecryption() const override;
};

} // namespace kxencrypt
