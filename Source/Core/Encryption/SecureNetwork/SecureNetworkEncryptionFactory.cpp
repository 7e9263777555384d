#include "Core/Encryption/SecureNetwork/SecureNetworkEncryptionFactory.h"

#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryption.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

boost::shared_ptr<ISecureNetworkTransport>
SecureNetworkEncryptionFactory::CreateEncryption(const boost::shared_ptr<ISecureNetworkTransport>& inner,
                                                 const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings)
{
  const auto ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  const auto factory = boost::make_shared<CommandCryptoFactory>();
  return boost::make_shared<SecureNetworkEncryption>(
      inner, settings, boost::make_shared<RandomSource>(),
      [factory, ciphers](uint32_t type, const boost::shared_ptr<ICryptoKey>& key) {
        return factory->CreateSymDecryptor(key, ciphers->CreateCipherFactory(type));
      },
      [factory, ciphers](uint32_t type, const boost::shared_ptr<ICryptoKey>& key) {
        return factory->CreateSymEncryptor(key, ciphers->CreateCipherFactory(type));
      });
}

} // namespace kxencrypt
