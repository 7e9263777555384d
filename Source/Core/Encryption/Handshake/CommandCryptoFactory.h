#pragma once

#include "Core/Encryption/Handshake/ICommandCryptoFactory.h"

namespace kxencrypt
{

// Stateless; one instance serves the whole process.
class CommandCryptoFactory : public ICommandCryptoFactory
{
public:
  boost::shared_ptr<IRandomSource> CreateRandomSource() const override;
  boost::shared_ptr<ICommandAsymDecryptor>
  CreateAsymDecryptor(const boost::shared_ptr<ICryptoKey>& privateKey,
                      const boost::shared_ptr<const CipherFactory>& cipherFactory) const override;
  boost::shared_ptr<ICommandAsymDecryptor::IFactory>
  CreateAsymDecryptorFactory(const boost::shared_ptr<ICryptoKey>& privateKey,
                             const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const override;
  boost::shared_ptr<ICommandAsymEncryptor>
  CreateAsymEncryptor(const boost::shared_ptr<ICryptoKey>& publicKey,
                      const boost::shared_ptr<const CipherFactory>& cipherFactory) const override;
  boost::shared_ptr<ICommandAsymEncryptor::IFactory>
  CreateAsymEncryptorFactory(const boost::shared_ptr<ICryptoKey>& publicKey,
                             const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const override;
  boost::shared_ptr<ICommandSymDecryptor>
  CreateSymDecryptor(const boost::shared_ptr<ICryptoKey>& key,
                     const boost::shared_ptr<const CipherFactory>& cipherFactory) const override;
  boost::shared_ptr<ICommandSymEncryptor>
  CreateSymEncryptor(const boost::shared_ptr<ICryptoKey>& key,
                     const boost::shared_ptr<const CipherFactory>& cipherFactory) const override;
  boost::shared_ptr<ICommandCertificateVerifier>
  CreateCertificateVerifier(const Certificate& rootCertificate, const Certificate& defaultCACertificate) const override;
  boost::shared_ptr<ICommandCertificateVerifier> CreateSelfSignedCertificateVerifier() const override;
  boost::shared_ptr<ICommandSignatureVerifier> CreateSignatureVerifier(const Certificate& certificate) const override;
  boost::shared_ptr<ICommandSignatureVerifier::IFactory> CreateSignatureVerifierFactory() const override;
  boost::shared_ptr<ISignatureRSA> CreateSigner(const boost::shared_ptr<ICryptoKey>& privateKey) const override;
};

} // namespace kxencrypt
