#include "Core/Encryption/Handshake/HandshakeServer.h"

#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/HandshakeTime.h"
#include "Core/Encryption/Handshake/HashFactory.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/ICommandCryptoFactory.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/IHandshakeServerExtension.h"
#include "Core/Encryption/Handshake/ISupportedCiphers.h"
#include "Core/Encryption/Handshake/ISupportedHashes.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/IRandomSource.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkPlattform.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/Signature/ISignatureRSA.h"
#include "Core/Helper/AsyncWrapper/StrandPostWrapper.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>

namespace kxencrypt
{

namespace
{
boost::system::error_code ServerError(SecureNetworkErrorCode code)
{
  return make_error_code(code);
}
} // namespace

boost::shared_ptr<HandshakeServer>
HandshakeServer::Create(const HandshakeInitializationData& initialization,
                        kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                        boost::shared_ptr<ISecureNetworkPlattform> platform,
                        boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                        boost::shared_ptr<const ISupportedHashes> supportedHashes,
                        boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                        boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                        boost::shared_ptr<IHandshakeServerExtension> extension)
{
  return boost::make_shared<HandshakeServer>(
      initialization, std::move(strand), std::move(platform), std::move(certificateManager), std::move(supportedHashes),
      std::move(supportedCiphers), std::move(cryptoFactory), std::move(extension));
}

HandshakeServer::HandshakeServer(const HandshakeInitializationData& initialization,
                                 kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                                 boost::shared_ptr<ISecureNetworkPlattform> platform,
                                 boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                                 boost::shared_ptr<const ISupportedHashes> supportedHashes,
                                 boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                                 boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                                 boost::shared_ptr<IHandshakeServerExtension> extension)
  : HandshakeSide(initialization, std::move(strand), std::move(platform), std::move(certificateManager),
                  std::move(supportedHashes), std::move(supportedCiphers), std::move(cryptoFactory))
  , m_Extension(std::move(extension))
{
  if (!m_Platform || !m_CertificateManager || !m_SupportedHashes || !m_SupportedCiphers || !m_CryptoFactory ||
      !m_Extension)
    std::terminate();
}

HandshakeServer::~HandshakeServer() = default;

boost::shared_ptr<const IEncryptionSettings> HandshakeServer::GetEncryptionSettings() const
{
  return LoadSettings();
}

void HandshakeServer::HandleBCommand(const kxhelper::BCommand& command, const ResultCallback& callback,
                                     const Context& context)
{
  auto self = shared_from_this();
  m_Strand->Post([self, command, callback, context]() { self->Dispatch(command, callback, context); });
}

void HandshakeServer::Dispatch(const kxhelper::BCommand& command, const ResultCallback& callback,
                               const Context& context)
{
  switch (command.GetCommandType())
  {
  case 1:
    return ReceivedClientHelloFirst(command, callback, context);
  case 4:
    return ReceivedClientHandshake(command, callback, context);
  default:
    return Fail(ServerError(SecureNetworkErrorCode::InvalidRequest), callback, context);
  }
}

void HandshakeServer::ReceivedClientHelloFirst(const kxhelper::BCommand& command, const ResultCallback& callback,
                                               const Context& context)
{
  if (m_State != 0)
  {
    LogInvalidState(L"HandshakeServer::ReceivedClientHello: %1% invalid state (%2%)");
    return Fail(ServerError(SecureNetworkErrorCode::InvalidRequest), callback, context);
  }
  m_State = 2;
  auto self = shared_from_this();
  m_CertificateManager->CallbackWithCertificateData(
      kxasyncwrapper::MakeStrandPostWrapper(
          m_Strand.as_nullable(),
          [self, command, callback, context](const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                                             const Certificate& caCertificate, const boost::system::error_code&) {
            self->ReceivedClientHelloSecond(data, proof, caCertificate, command, callback, context);
          }),
      Context(context));
}

void HandshakeServer::ReceivedClientHelloSecond(const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                                                const Certificate& caCertificate, const kxhelper::BCommand& command,
                                                const ResultCallback& callback, const Context& context)
{
  auto self = shared_from_this();
  m_Platform->GetCurrentTime(kxasyncwrapper::MakeStrandPostWrapper(
      m_Strand.as_nullable(),
      [self, data, proof, caCertificate, command, callback, context](const boost::posix_time::ptime& time) {
        self->ReceivedClientHelloMain(time, data, proof, caCertificate, command, callback, context);
      }));
}

void HandshakeServer::ReceivedClientHelloMain(const boost::posix_time::ptime& time, const CertificateData& data,
                                              const kxhelper::CByteArrayWrapper& proof,
                                              const Certificate& caCertificate, const kxhelper::BCommand& command,
                                              const ResultCallback& callback, const Context& context)
{
  const auto invalidRequest = ServerError(SecureNetworkErrorCode::InvalidRequest);
  const auto internalError = ServerError(SecureNetworkErrorCode::InternalError);
  if (m_State != 2)
  {
    LogInvalidState(L"HandshakeServer::ReceivedClientHello: %1% invalid state (%2%)");
    return Fail(internalError, callback, context);
  }
  m_Data.localCertificate = data.certificate;
  m_Data.localPrivateKey = data.privateKey;
  // A key without a valid certificate cannot be proven to the client either.
  if (!m_Data.localPrivateKey || !m_Data.localCertificate.IsValid())
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% local certificate not available",
                   m_Data.ToString());
    return Fail(internalError, callback, context);
  }
  boost::shared_ptr<ICommandCertificateVerifier> certificateVerifier;
  switch (m_Data.clientAuthentication)
  {
  case 0:
    certificateVerifier =
        m_CryptoFactory->CreateCertificateVerifier(m_Platform->GetRootCertificate(), m_Platform->GetCACertificate());
    break;
  case 1:
    certificateVerifier = m_CryptoFactory->CreateSelfSignedCertificateVerifier();
    break;
  default:
    // A creator's fault; the handshake fails rather than throwing out of the strand step.
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% invalid client authentication (%2%)",
                   m_Data.ToString(), m_Data.clientAuthentication);
    return Fail(internalError, callback, context);
  }
  const auto hello = Commands::ClientHello::FromBCommand(
      command, *certificateVerifier, *m_CryptoFactory->CreateSignatureVerifierFactory(), TimeOrSystemClock(time));
  if (!hello)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% invalid BCommand (%2%)", m_Data.ToString(),
                   command.ToString());
    return Fail(invalidRequest, callback, context);
  }
  const uint8_t mode = hello->GetConnectionMode();
  if (!m_Extension->IsConnectionModeSupported(m_Data, mode))
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% invalid connection mode (%2%)", m_Data.ToString(),
                   unsigned(mode));
    return Fail(invalidRequest, callback, context);
  }
  m_Data.SetRemoteCertificate(hello->GetCertificate());
  if (const auto senderIds = hello->GetSenderIDs())
    m_Data.RestrictRemoteIDs(*senderIds);
  if (!m_Data.remoteIDs.count(hello->GetSenderID()))
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% invalid sender (%2%)", m_Data.ToString(),
                   hello->GetSenderID());
    return Fail(invalidRequest, callback, context);
  }
  m_Data.hashType = m_SupportedHashes->ChooseCommon(hello->GetSupportedHashes());
  m_Data.cipherType = m_SupportedCiphers->ChooseCommon(hello->GetSupportedCiphers());
  if (m_Data.hashType == 0)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% no common hash choice", m_Data.ToString());
    return Fail(invalidRequest, callback, context);
  }
  if (m_Data.cipherType == 0)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHello: %1% no common cipher choice", m_Data.ToString());
    return Fail(invalidRequest, callback, context);
  }
  const auto hashFactory = m_SupportedHashes->CreateHashFactory(m_Data.hashType);
  try
  {
    m_FinishHash = hashFactory->CreateHash();
    m_HelloHash = hashFactory->CreateHash();
    hello->UpdateHash(*m_FinishHash);
    hello->UpdateHash(*m_HelloHash);
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogExceptionFormat(boost::wformat(L"HandshakeServer::ReceivedClientHello: %1%") % m_Data.ToString(), e);
    return Fail(invalidRequest, callback, context);
  }
  m_Data.handshakeVersion = hello->GetHandshakeVersion() != 0 ? 1 : 0;
  m_Data.peerRandom = hello->GetRandom();
  m_Data.remoteConnectionID = hello->GetConnectionID();
  m_Data.ownRandom = RandomBytes(16);

  std::vector<uint32_t> furtherIds = m_Platform->GetLocalIds();
  const std::vector<uint32_t> providerIds = m_Platform->GetProviderIDs();
  const uint32_t destination = hello->GetDestinationID();
  if (std::find(providerIds.begin(), providerIds.end(), destination) != providerIds.end() &&
      std::find(furtherIds.begin(), furtherIds.end(), destination) == furtherIds.end())
  {
    furtherIds.push_back(destination);
    std::sort(furtherIds.begin(), furtherIds.end());
  }

  Commands::ServerHelloInner::Builder innerBuilder;
  innerBuilder.SetSenderID(m_Data.localID)
      .SetDestinationID(m_Data.remoteID)
      .SetCertificate(m_Data.localCertificate)
      .SetValidityProof(proof.GetTuple())
      .SetCipherChoice(m_Data.cipherType)
      .SetHashChoice(m_Data.hashType)
      .SetRandom(m_Data.ownRandom)
      .SetHandshakeVersion(m_Data.handshakeVersion)
      .SetSenderIDs(furtherIds)
      .SetConnectionMode(mode);
  if (caCertificate.IsValid())
    innerBuilder.SetCACertificate(caCertificate);
  Commands::ServerHello::Builder helloBuilder;
  helloBuilder.SetSenderID(destination)
      .SetDestinationID(m_Data.remoteID)
      .SetClientConnectionID(m_Data.remoteConnectionID)
      .SetServerConnectionID(m_Data.connectionID);

  auto self = shared_from_this();
  m_Extension->ReceivedClientHello(
      m_Data, *hello, helloBuilder, innerBuilder,
      kxasyncwrapper::MakeStrandPostWrapper(
          m_Strand.as_nullable(), [self, callback, context](const boost::system::error_code& error,
                                                            const Commands::ServerHello::Builder& serverHello,
                                                            const Commands::ServerHelloInner::Builder& inner) {
            self->SendServerHello(error, serverHello, inner, callback, context);
          }));
}

void HandshakeServer::SendServerHello(const boost::system::error_code& error,
                                      const Commands::ServerHello::Builder& helloBuilder,
                                      const Commands::ServerHelloInner::Builder& innerBuilder,
                                      const ResultCallback& callback, const Context& context)
{
  const auto internalError = ServerError(SecureNetworkErrorCode::InternalError);
  if (!Resume(2, L"HandshakeServer::SendServerHello: %1% invalid state (%2%)", error, callback, context))
    return;
  const auto inner =
      BuildSigned(innerBuilder, L"HandshakeServer::SendServerHelloCallback: %1% response payload creation failed");
  if (!inner)
    return Fail(internalError, callback, context);
  Commands::ServerHello::Builder builder(helloBuilder);
  builder.SetServerHelloInner(*inner);
  const auto hello = builder.Build(
      *m_CryptoFactory->CreateAsymEncryptorFactory(m_Data.remoteCertificate.GetPublicKey().first, m_SupportedCiphers),
      *m_CryptoFactory->CreateRandomSource());
  if (!hello)
  {
    kxhelper::LogF(300, L"HandshakeServer::SendServerHelloCallback: %1% response creation failed", m_Data.ToString());
    return Fail(internalError, callback, context);
  }
  try
  {
    inner->UpdateHash(*m_FinishHash);
    inner->UpdateHash(*m_HelloHash);
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogExceptionFormat(boost::wformat(L"HandshakeServer::SendServerHello: %1%") % m_Data.ToString(), e);
    return Fail(ServerError(SecureNetworkErrorCode::InvalidRequest), callback, context);
  }
  m_State = 3;
  callback(InProgress, context, m_Data.remoteID, kxhelper::CByteArrayWrapper(hello->ToByteArray(), true),
           boost::system::error_code());
}

void HandshakeServer::ReceivedClientHandshake(const kxhelper::BCommand& command, const ResultCallback& callback,
                                              const Context& context)
{
  const auto invalidRequest = ServerError(SecureNetworkErrorCode::InvalidRequest);
  if (m_State != 3)
  {
    LogInvalidState(L"HandshakeServer::ReceivedClientHandshake: %1% invalid state (%2%)");
    return Fail(invalidRequest, callback, context);
  }
  m_State = 4;
  const auto handshake = Commands::ClientHandshake::FromBCommand(command);
  if (!handshake)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHandshake: %1% invalid BCommand (%2%)", m_Data.ToString(),
                   command.ToString());
    return Fail(invalidRequest, callback, context);
  }
  const auto cipherFactory = GetCipherFactory();
  const auto finish = DecryptFinish(*handshake, cipherFactory);
  if (!finish)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHandshake: %1% invalid payload", m_Data.ToString());
    return Fail(invalidRequest, callback, context);
  }
  if (!m_HelloHash->Verify(finish->GetDigest()))
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHandshake: %1% hash check failed", m_Data.ToString());
    return Fail(invalidRequest, callback, context);
  }
  try
  {
    handshake->UpdateHash(*m_FinishHash);
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogExceptionFormat(boost::wformat(L"HandshakeServer::ReceivedClientHandshake: %1%") % m_Data.ToString(),
                                 e);
    return Fail(invalidRequest, callback, context);
  }
  const kxhelper::ByteArrayTuple secret = finish->GetSecret();
  const kxhelper::ScopedWipe wipeSecret(secret);
  DeriveConnectionKey(*m_SupportedHashes->CreateHashFactory(m_Data.hashType), *cipherFactory, m_Data.peerRandom,
                      m_Data.ownRandom, secret);

  const auto serialNumber = DecryptStartSerialNumber(*handshake, cipherFactory);
  if (!serialNumber)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHandshake: %1% switch command decryption failed",
                   m_Data.ToString());
    return Fail(invalidRequest, callback, context);
  }
  m_Data.sendStartSerialNumber = *serialNumber;
  m_Data.receiveStartSerialNumber = RandomU32();

  Commands::ServerHandshakeFinish::Builder finishBuilder;
  finishBuilder.SetDigest(m_FinishHash->Final());
  Commands::ServerHandshake::Builder handshakeBuilder;
  handshakeBuilder.SetClientConnectionID(m_Data.remoteConnectionID)
      .SetStartSerialNumber(m_Data.receiveStartSerialNumber);

  auto self = shared_from_this();
  m_Extension->ReceivedClientHandshake(
      m_Data, *handshake, *finish, handshakeBuilder, finishBuilder,
      kxasyncwrapper::MakeStrandPostWrapper(
          m_Strand.as_nullable(),
          [self, callback, context](const boost::system::error_code& error,
                                    const Commands::ServerHandshake::Builder& serverHandshake,
                                    const Commands::ServerHandshakeFinish::Builder& serverFinish) {
            self->SendServerHandshake(error, serverHandshake, serverFinish, callback, context);
          }));
}

void HandshakeServer::SendServerHandshake(const boost::system::error_code& error,
                                          const Commands::ServerHandshake::Builder& handshakeBuilder,
                                          const Commands::ServerHandshakeFinish::Builder& finishBuilder,
                                          const ResultCallback& callback, const Context& context)
{
  const auto internalError = ServerError(SecureNetworkErrorCode::InternalError);
  if (!Resume(4, L"HandshakeServer::SendServerHandshake: %1% invalid state (%2%)", error, callback, context))
    return;
  const auto finish =
      BuildSigned(finishBuilder, L"HandshakeServer::ReceivedClientHandshake: %1% response payload creation failed");
  if (!finish)
    return Fail(internalError, callback, context);
  Commands::ServerHandshake::Builder builder(handshakeBuilder);
  builder.SetServerHandshakeFinish(*finish);
  const auto handshake = BuildHandshake(builder, GetCipherFactory());
  if (!handshake)
  {
    kxhelper::LogF(300, L"HandshakeServer::ReceivedClientHandshake: %1% response creation failed", m_Data.ToString());
    return Fail(internalError, callback, context);
  }
  StoreSettings();
  m_State = 5;
  callback(Finished, context, m_Data.remoteID, kxhelper::CByteArrayWrapper(handshake->ToByteArray(), true),
           boost::system::error_code());
}

} // namespace kxencrypt
