#pragma once

#include "Core/Encryption/Handshake/HandshakeData.h"
#include "Core/Encryption/Handshake/ICertificateManager.h"
#include "Core/Encryption/Handshake/ICommandCryptoFactory.h"
#include "Core/Encryption/Handshake/IHandshakeHandler.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/nn.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxencrypt
{

class CipherFactory;
class HashFactory;
class ICryptoHash;
class ISecureNetworkPlattform;
class ISupportedCiphers;
class ISupportedHashes;

// What HandshakeClient and HandshakeServer hold and do alike: the state, the data and transcript
// hashes, and the crypto steps that differ only in the messages they carry.
class HandshakeSide
{
protected:
  HandshakeSide(const HandshakeInitializationData& initialization,
                kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                boost::shared_ptr<ISecureNetworkPlattform> platform,
                boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                boost::shared_ptr<const ISupportedHashes> supportedHashes,
                boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory);
  ~HandshakeSide();

  boost::shared_ptr<const IEncryptionSettings> LoadSettings() const;
  void StoreSettings();
  void LogInvalidState(const wchar_t* text);
  void Fail(const boost::system::error_code& error, const IHandshakeHandler::ResultCallback& callback,
            const Context& context);
  // False, after failing, when a step comes back in another state (an internal error) or with an error.
  bool Resume(uint32_t state, const wchar_t* invalidStateText, const boost::system::error_code& error,
              const IHandshakeHandler::ResultCallback& callback, const Context& context);
  boost::shared_ptr<const CipherFactory> GetCipherFactory() const;
  kxhelper::ByteArrayTuple RandomBytes(uint64_t count) const;
  uint32_t RandomU32() const;
  // Hashes the client's random, the server's random and the secret into the connection key.
  void DeriveConnectionKey(const HashFactory& hashFactory, const CipherFactory& cipherFactory,
                           const kxhelper::ByteArrayTuple& clientRandom, const kxhelper::ByteArrayTuple& serverRandom,
                           const kxhelper::ByteArrayTuple& secret);

  template <class Builder>
  auto BuildSigned(const Builder& builder) const
  {
    return builder.Build(*m_CryptoFactory->CreateSigner(m_Data.localPrivateKey),
                         *m_CryptoFactory->CreateRandomSource());
  }

  // Empty, after the failure text with the data, when signing fails.
  template <class Builder>
  auto BuildSigned(const Builder& builder, const wchar_t* failureText) const
  {
    auto built = BuildSigned(builder);
    if (!built)
      kxhelper::LogF(300, failureText, m_Data.ToString());
    return built;
  }

  template <class Builder>
  auto BuildHandshake(const Builder& builder, const boost::shared_ptr<const CipherFactory>& cipherFactory) const
  {
    return builder.Build(
        *m_CryptoFactory->CreateAsymEncryptor(m_Data.remoteCertificate.GetPublicKey().first, cipherFactory),
        *m_CryptoFactory->CreateSymEncryptor(m_Data.connectionKey, cipherFactory),
        *m_CryptoFactory->CreateRandomSource());
  }

  template <class Handshake>
  auto DecryptFinish(const Handshake& handshake, const boost::shared_ptr<const CipherFactory>& cipherFactory) const
  {
    return handshake.DecryptPayload(*m_CryptoFactory->CreateAsymDecryptor(m_Data.localPrivateKey, cipherFactory),
                                    *m_CryptoFactory->CreateSignatureVerifier(m_Data.remoteCertificate),
                                    *m_CryptoFactory->CreateRandomSource());
  }

  template <class Handshake>
  auto DecryptStartSerialNumber(const Handshake& handshake,
                                const boost::shared_ptr<const CipherFactory>& cipherFactory) const
  {
    return handshake.DecryptStartSerialNumber(*m_CryptoFactory->CreateSymDecryptor(m_Data.connectionKey, cipherFactory),
                                              *m_CryptoFactory->CreateRandomSource());
  }

  uint32_t m_State = 0;
  HandshakeData m_Data;
  boost::shared_ptr<ICryptoHash> m_HelloHash;
  boost::shared_ptr<ICryptoHash> m_FinishHash;
  boost::shared_ptr<const IEncryptionSettings> m_Settings; // atomic load and store only
  kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> m_Strand;
  boost::shared_ptr<ISecureNetworkPlattform> m_Platform;
  boost::shared_ptr<securenetwork::ICertificateManager> m_CertificateManager;
  boost::shared_ptr<const ISupportedHashes> m_SupportedHashes;
  boost::shared_ptr<const ISupportedCiphers> m_SupportedCiphers;
  boost::shared_ptr<const ICommandCryptoFactory> m_CryptoFactory;
};

} // namespace kxencrypt
