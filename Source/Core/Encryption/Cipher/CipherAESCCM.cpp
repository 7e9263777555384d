#include "Core/Encryption/Cipher/CipherAESCCM.h"

#include <cryptopp/aes.h>
#include <cryptopp/ccm.h>

namespace kxencrypt
{

CipherAESCCM::CipherAESCCM(const boost::shared_ptr<ICryptoKey>& key)
  : CipherSymetricAuthenticatedBase(key)
{
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESCCM::CreateEncryption() const
{
  return std::make_shared<CryptoPP::CCM<CryptoPP::AES, 16>::Encryption>();
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESCCM::CreateDecryption() const
{
  return std::make_shared<CryptoPP::CCM<CryptoPP::AES, 16>::Decryption>();
}

} // namespace kxencrypt
