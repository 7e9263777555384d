#pragma once

#include "Core/Encryption/Handshake/ICommandAsymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandAsymEncryptor.h"
#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class Certificate;
class CipherFactory;
class ICommandCertificateVerifier;
class ICommandSymDecryptor;
class ICommandSymEncryptor;
class ICryptoKey;
class IRandomSource;
class ISignatureRSA;
class ISupportedCiphers;

// The one source of random sources, signers, verifiers and command cryptors of the handshake.
class ICommandCryptoFactory
{
public:
  virtual ~ICommandCryptoFactory();
  virtual boost::shared_ptr<IRandomSource> CreateRandomSource() const = 0;
  virtual boost::shared_ptr<ICommandAsymDecryptor>
  CreateAsymDecryptor(const boost::shared_ptr<ICryptoKey>& privateKey,
                      const boost::shared_ptr<const CipherFactory>& cipherFactory) const = 0;
  virtual boost::shared_ptr<ICommandAsymDecryptor::IFactory>
  CreateAsymDecryptorFactory(const boost::shared_ptr<ICryptoKey>& privateKey,
                             const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const = 0;
  virtual boost::shared_ptr<ICommandAsymEncryptor>
  CreateAsymEncryptor(const boost::shared_ptr<ICryptoKey>& publicKey,
                      const boost::shared_ptr<const CipherFactory>& cipherFactory) const = 0;
  virtual boost::shared_ptr<ICommandAsymEncryptor::IFactory>
  CreateAsymEncryptorFactory(const boost::shared_ptr<ICryptoKey>& publicKey,
                             const boost::shared_ptr<const ISupportedCiphers>& supportedCiphers) const = 0;
  virtual boost::shared_ptr<ICommandSymDecryptor>
  CreateSymDecryptor(const boost::shared_ptr<ICryptoKey>& key,
                     const boost::shared_ptr<const CipherFactory>& cipherFactory) const = 0;
  virtual boost::shared_ptr<ICommandSymEncryptor>
  CreateSymEncryptor(const boost::shared_ptr<ICryptoKey>& key,
                     const boost::shared_ptr<const CipherFactory>& cipherFactory) const = 0;
  virtual boost::shared_ptr<ICommandCertificateVerifier>
  CreateCertificateVerifier(const Certificate& rootCertificate, const Certificate& defaultCACertificate) const = 0;
  virtual boost::shared_ptr<ICommandCertificateVerifier> CreateSelfSignedCertificateVerifier() const = 0;
  virtual boost::shared_ptr<ICommandSignatureVerifier>
  CreateSignatureVerifier(const Certificate& certificate) const = 0;
  virtual boost::shared_ptr<ICommandSignatureVerifier::IFactory> CreateSignatureVerifierFactory() const = 0;
  virtual boost::shared_ptr<ISignatureRSA> CreateSigner(const boost::shared_ptr<ICryptoKey>& privateKey) const = 0;
};

} // namespace kxencrypt
