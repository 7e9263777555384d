#include "Core/Encryption/Cipher/CipherAESGCM.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>

namespace kxencrypt
{

CipherAESGCM::CipherAESGCM(const boost::shared_ptr<ICryptoKey>& key)
  : CipherSymetricAuthenticatedBase(key)
{
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESGCM::CreateEncryption() const
{
  return std::make_shared<CryptoPP::GCM<CryptoPP::AES, CryptoPP::GCM_2K_Tables>::Encryption>();
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESGCM::CreateDecryption() const
{
  return std::make_shared<CryptoPP::GCM<CryptoPP::AES, CryptoPP::GCM_2K_Tables>::Decryption>();
}

} // namespace kxencrypt
