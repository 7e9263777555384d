#include "Core/Encryption/Cipher/CipherAESEAX.h"

#include <cryptopp/aes.h>
#include <cryptopp/eax.h>

namespace kxencrypt
{

CipherAESEAX::CipherAESEAX(const boost::shared_ptr<ICryptoKey>& key)
  : CipherSymetricAuthenticatedBase(key)
{
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESEAX::CreateEncryption() const
{
  return std::make_shared<CryptoPP::EAX<CryptoPP::AES>::Encryption>();
}

std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> CipherAESEAX::CreateDecryption() const
{
  return std::make_shared<CryptoPP::EAX<CryptoPP::AES>::Decryption>();
}

} // namespace kxencrypt
