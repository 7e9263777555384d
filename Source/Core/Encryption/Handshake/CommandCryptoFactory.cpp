#include "Core/Encryption/Handshake/CommandCryptoFactory.h"

#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandAsymDecryptor.h"
#include "Core/Encryption/Handshake/CommandAsymEncryptor.h"
#include "Core/Encryption/Handshake/CommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/CommandSelfSignedCertificateVerifier.h"
#include "Core/Encryption/Handshake/CommandSignatureVerifier.h"
#include "Core/Encryption/Handshake/CommandSymCryptor.h"
#include "Core/Encryption/Handshake/ISupportedCiphers.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkCACertificateVerifier.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace kxencrypt
{

boost::shared_ptr<IRandomSource> CommandCryptoFactory::CreateRandomSource() const
{
  return boost::make_shared<RandomSource>();
}

boost::shared_ptr<ICommandAsymDecryptor>
CommandCryptoFactory::CreateAsymDecryptor(const boost::shared_ptr<ICryptoKey>& privateKey,
                                          const boost::shared_ptr<const CipherFactory>& cipherFactory) const
{
  return boost::make_shared<CommandAsymDecryptor>(privateKey, cipherFactory);
}

boost::shared_ptr<ICommandAsymDecryptor::IFactory> CommandCryptoFactory::CreateAsymDecryptorFactory(
    const boost::shared_ptr<ICryptoKey>& privateKey,
    const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const
{
  return boost::make_shared<CommandAsymDecryptor::Factory>(privateKey, supportedCiphers);
}

boost::shared_ptr<ICommandAsymEncryptor>
CommandCryptoFactory::CreateAsymEncryptor(const boost::shared_ptr<ICryptoKey>& publicKey,
                                          const boost::shared_ptr<const CipherFactory>& cipherFactory) const
{
  return boost::make_shared<CommandAsymEncryptor>(publicKey, cipherFactory);
}

boost::shared_ptr<ICommandAsymEncryptor::IFactory> CommandCryptoFactory::CreateAsymEncryptorFactory(
    const boost::shared_ptr<ICryptoKey>& publicKey,
    const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const
{
  return boost::make_shared<CommandAsymEncryptor::Factory>(publicKey, supportedCiphers);
}

boost::shared_ptr<ICommandSymDecryptor>
CommandCryptoFactory::CreateSymDecryptor(const boost::shared_ptr<ICryptoKey>& key,
                                         const boost::shared_ptr<const CipherFactory>& cipherFactory) const
{
  return boost::make_shared<CommandSymCryptor>(key, cipherFactory);
}

boost::shared_ptr<ICommandSymEncryptor>
CommandCryptoFactory::CreateSymEncryptor(const boost::shared_ptr<ICryptoKey>& key,
                                         const boost::shared_ptr<const CipherFactory>& cipherFactory) const
{
  return boost::make_shared<CommandSymCryptor>(key, cipherFactory);
}

boost::shared_ptr<ICommandCertificateVerifier>
CommandCryptoFactory::CreateCertificateVerifier(const Certificate& rootCertificate,
                                                const Certificate& defaultCACertificate) const
{
  return boost::make_shared<CommandCertificateVerifier>(
      std::make_unique<SecureNetworkCACertificateVerifier>(rootCertificate), defaultCACertificate);
}

boost::shared_ptr<ICommandCertificateVerifier> CommandCryptoFactory::CreateSelfSignedCertificateVerifier() const
{
  return boost::make_shared<CommandSelfSignedCertificateVerifier>();
}

boost::shared_ptr<ICommandSignatureVerifier>
CommandCryptoFactory::CreateSignatureVerifier(const Certificate& certificate) const
{
  return boost::make_shared<CommandSignatureVerifier>(certificate);
}

boost::shared_ptr<ICommandSignatureVerifier::IFactory> CommandCryptoFactory::CreateSignatureVerifierFactory() const
{
  return boost::make_shared<CommandSignatureVerifier::Factory>();
}

boost::shared_ptr<ISignatureRSA>
CommandCryptoFactory::CreateSigner(const boost::shared_ptr<ICryptoKey>& privateKey) const
{
  return boost::make_shared<SignatureRSA_SHA2_512>(privateKey);
}

} // namespace kxencrypt
