#include "Core/Encryption/Handshake/HandshakeClient.h"

#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/HandshakeTime.h"
#include "Core/Encryption/Handshake/HashFactory.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/ICommandCryptoFactory.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/IHandshakeClientExtension.h"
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
constexpr uint32_t HandshakeClientMagicIdLimit = 100000;

boost::system::error_code ClientError(SecureNetworkErrorCode code)
{
  return make_error_code(code);
}
} // namespace

boost::shared_ptr<HandshakeClient>
HandshakeClient::Create(const HandshakeInitializationData& initialization,
                        kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                        boost::shared_ptr<ISecureNetworkPlattform> platform,
                        boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                        boost::shared_ptr<const ISupportedHashes> supportedHashes,
                        boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                        boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                        boost::shared_ptr<IHandshakeClientExtension> extension)
{
  return boost::make_shared<HandshakeClient>(
      initialization, std::move(strand), std::move(platform), std::move(certificateManager), std::move(supportedHashes),
      std::move(supportedCiphers), std::move(cryptoFactory), std::move(extension));
}

HandshakeClient::HandshakeClient(const HandshakeInitializationData& initialization,
                                 kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                                 boost::shared_ptr<ISecureNetworkPlattform> platform,
                                 boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                                 boost::shared_ptr<const ISupportedHashes> supportedHashes,
                                 boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                                 boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                                 boost::shared_ptr<IHandshakeClientExtension> extension)
  : HandshakeSide(initialization, std::move(strand), std::move(platform), std::move(certificateManager),
                  std::move(supportedHashes), std::move(supportedCiphers), std::move(cryptoFactory))
  , m_Extension(std::move(extension))
{
  if (!m_Platform || !m_SupportedHashes || !m_SupportedCiphers || !m_CryptoFactory || !m_Extension)
    std::terminate();
}

HandshakeClient::~HandshakeClient() = default;

boost::shared_ptr<const IEncryptionSettings> HandshakeClient::GetEncryptionSettings() const
{
  return LoadSettings();
}

void HandshakeClient::Connect(const ResultCallback& callback, const Context& context)
{
  auto self = shared_from_this();
  m_Strand->Post([self, callback, context]() { self->ConnectFirst(callback, context); });
}

void HandshakeClient::HandleBCommand(const kxhelper::BCommand& command, const ResultCallback& callback,
                                     const Context& context)
{
  auto self = shared_from_this();
  m_Strand->Post([self, command, callback, context]() { self->Dispatch(command, callback, context); });
}

void HandshakeClient::ConnectFirst(const ResultCallback& callback, const Context& context)
{
  if (m_State != 0)
  {
    LogInvalidState(L"HandshakeClient::Connect: %1% invalid state (%2%)");
    return Fail(ClientError(SecureNetworkErrorCode::InternalError), callback, context);
  }
  m_State = 2;
  auto self = shared_from_this();
  m_CertificateManager->CallbackWithCertificateData(
      kxasyncwrapper::MakeStrandPostWrapper(
          m_Strand.as_nullable(),
          [self, callback, context](const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                                    const Certificate& caCertificate, const boost::system::error_code& error) {
            self->ConnectSecond(data, proof, caCertificate, error, callback, context);
          }),
      Context(context));
}

void HandshakeClient::ConnectSecond(const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                                    const Certificate& caCertificate, const boost::system::error_code& error,
                                    const ResultCallback& callback, const Context& context)
{
  if (m_State != 2)
  {
    LogInvalidState(L"HandshakeClient::Connect: %1% invalid state (%2%)");
    return Fail(ClientError(SecureNetworkErrorCode::InternalError), callback, context);
  }
  m_Data.localCertificate = data.certificate;
  m_Data.localPrivateKey = data.privateKey;
  if (error)
  {
    kxhelper::LogF(300, L"HandshakeClient::Connect: %1% local certificate not available", m_Data.ToString());
    return Fail(error, callback, context);
  }
  m_Data.ownRandom = RandomBytes(16);

  Commands::ClientHello::Builder builder;
  builder.SetDestinationID(m_Data.remoteID)
      .SetSenderID(m_Platform->GetPortwellID())
      .SetCertificate(m_Data.localCertificate)
      .SetRandom(m_Data.ownRandom)
      .SetSupportedCiphers(m_SupportedCiphers->GetSupported())
      .SetSupportedHashes(m_SupportedHashes->GetSupported())
      .SetHandshakeVersion(1)
      .SetValidityProof(proof.GetTuple())
      .SetConnectionID(m_Data.connectionID)
      .SetSenderIDs(m_Platform->GetLocalIds())
      .SetConnectionMode(m_Extension->GetConnectionMode(m_Data));
  if (caCertificate.IsValid())
    builder.SetCACertificate(caCertificate);

  auto self = shared_from_this();
  m_Extension->Connect(
      m_Data, builder,
      kxasyncwrapper::MakeStrandPostWrapper(m_Strand.as_nullable(),
                                            [self, callback, context](const boost::system::error_code& extensionError,
                                                                      const Commands::ClientHello::Builder& built) {
                                              self->ConnectThird(extensionError, built, callback, context);
                                            }));
}

void HandshakeClient::ConnectThird(const boost::system::error_code& error,
                                   const Commands::ClientHello::Builder& builder, const ResultCallback& callback,
                                   const Context& context)
{
  if (!Resume(2, L"HandshakeClient::Connect: %1% invalid state (%2%)", error, callback, context))
    return;
  std::optional<Commands::ClientHello> hello;
  if (m_Data.localPrivateKey)
    hello = BuildSigned(builder);
  if (!hello)
  {
    kxhelper::LogF(300, L"HandshakeClient::Connect: %1% response creation failed", m_Data.ToString());
    return Fail(ClientError(SecureNetworkErrorCode::InternalError), callback, context);
  }
  m_ClientHelloSent = hello;
  m_State = 3;
  callback(InProgress, context, m_Data.remoteID, kxhelper::CByteArrayWrapper(hello->ToByteArray(), true),
           boost::system::error_code());
}

void HandshakeClient::Dispatch(const kxhelper::BCommand& command, const ResultCallback& callback,
                               const Context& context)
{
  switch (command.GetCommandType())
  {
  case 7:
    kxhelper::LogF(70, L"HandshakeClient::HandleBCommand: %1% ServerHandshake received", m_Data.ToString());
    return ReceivedServerHandshake(command, callback, context);
  case 2:
    kxhelper::LogF(70, L"HandshakeClient::HandleBCommand: %1% ServerHello received", m_Data.ToString());
    return ReceivedServerHelloFirst(command, callback, context);
  default:
    return Fail(ClientError(SecureNetworkErrorCode::InvalidResponse), callback, context);
  }
}

void HandshakeClient::ReceivedServerHelloFirst(const kxhelper::BCommand& command, const ResultCallback& callback,
                                               const Context& context)
{
  if (m_State != 3)
  {
    LogInvalidState(L"HandshakeClient::ReceivedServerHello: %1% invalid state (%2%)");
    return Fail(ClientError(SecureNetworkErrorCode::CouldNotConnect), callback, context);
  }
  m_State = 4;
  auto self = shared_from_this();
  m_Platform->GetCurrentTime(kxasyncwrapper::MakeStrandPostWrapper(
      m_Strand.as_nullable(), [self, command, callback, context](const boost::posix_time::ptime& time) {
        self->ReceivedServerHelloMain(time, command, callback, context);
      }));
}

void HandshakeClient::ReceivedServerHelloMain(const boost::posix_time::ptime& time, const kxhelper::BCommand& command,
                                              const ResultCallback& callback, const Context& context)
{
  const auto invalidResponse = ClientError(SecureNetworkErrorCode::InvalidResponse);
  const auto couldNotConnect = ClientError(SecureNetworkErrorCode::CouldNotConnect);
  if (m_State != 4)
  {
    LogInvalidState(L"HandshakeClient::ReceivedServerHello: %1% invalid state (%2%)");
    return Fail(couldNotConnect, callback, context);
  }
  const auto serverHello = Commands::ServerHello::FromBCommand(command);
  if (!serverHello)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid BCommand (%2%)", m_Data.ToString(),
                   command.ToString());
    return Fail(invalidResponse, callback, context);
  }
  std::optional<Commands::ServerHelloInner> inner;
  if (m_Data.localPrivateKey)
  {
    const auto decryptors = m_CryptoFactory->CreateAsymDecryptorFactory(m_Data.localPrivateKey, m_SupportedCiphers);
    const auto certificateVerifier =
        m_CryptoFactory->CreateCertificateVerifier(m_Platform->GetRootCertificate(), m_Platform->GetCACertificate());
    inner = serverHello->DecryptPayload(*decryptors, *certificateVerifier,
                                        *m_CryptoFactory->CreateSignatureVerifierFactory(),
                                        *m_CryptoFactory->CreateRandomSource(), TimeOrSystemClock(time));
  }
  if (!inner)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid payload", m_Data.ToString());
    return Fail(couldNotConnect, callback, context);
  }
  const uint8_t expectedMode = m_Extension->GetConnectionMode(m_Data);
  if (inner->GetConnectionMode() != expectedMode)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid connection mode (%2%, expected %3%)",
                   m_Data.ToString(), unsigned(inner->GetConnectionMode()), unsigned(expectedMode));
    return Fail(invalidResponse, callback, context);
  }
  m_Data.SetRemoteCertificate(inner->GetCertificate());
  if (const auto senderIds = inner->GetSenderIDs())
    m_Data.RestrictRemoteIDs(*senderIds);
  if (!m_Data.remoteIDs.count(serverHello->GetSenderID()) || !m_Data.remoteIDs.count(inner->GetSenderID()))
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid sender (%2%, %3%)", m_Data.ToString(),
                   serverHello->GetSenderID(), inner->GetSenderID());
    return Fail(invalidResponse, callback, context);
  }
  const uint32_t destination = inner->GetDestinationID();
  if (destination != m_Data.localID && destination != m_Platform->GetPortwellID())
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid destination (%2%)", m_Data.ToString(),
                   destination);
    return Fail(invalidResponse, callback, context);
  }
  if (!m_Data.remoteIDs.empty() && *m_Data.remoteIDs.begin() < HandshakeClientMagicIdLimit)
  {
    const auto flags = m_Data.remoteCertificate.GetCertificateFlags();
    if (!flags.second || !flags.first.Has(CertificateFlag::AuthenticatedDeviceID))
    {
      kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid magic ID authentication",
                     m_Data.ToString());
      return Fail(couldNotConnect, callback, context);
    }
  }
  m_Data.hashType = inner->GetHashChoice();
  m_Data.cipherType = inner->GetCipherChoice();
  if (!m_SupportedHashes->IsSupported(m_Data.hashType))
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid hash choice (%2%)", m_Data.ToString(),
                   m_Data.hashType);
    return Fail(invalidResponse, callback, context);
  }
  if (!m_SupportedCiphers->IsSupported(m_Data.cipherType))
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid cipher choice (%2%)", m_Data.ToString(),
                   m_Data.cipherType);
    return Fail(invalidResponse, callback, context);
  }
  const auto hashFactory = m_SupportedHashes->CreateHashFactory(m_Data.hashType);
  try
  {
    m_HelloHash = hashFactory->CreateHash();
    m_FinishHash = hashFactory->CreateHash();
    m_ClientHelloSent->UpdateHash(*m_HelloHash);
    m_ClientHelloSent->UpdateHash(*m_FinishHash);
    inner->UpdateHash(*m_HelloHash);
    inner->UpdateHash(*m_FinishHash);
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogExceptionFormat(boost::wformat(L"HandshakeClient::ReceivedServerHello: %1%") % m_Data.ToString(), e);
    return Fail(invalidResponse, callback, context);
  }
  m_ClientHelloSent.reset();

  m_Data.handshakeVersion = inner->GetHandshakeVersion();
  if (m_Data.handshakeVersion >= 2)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% invalid version (%2%)", m_Data.ToString(),
                   m_Data.handshakeVersion);
    return Fail(invalidResponse, callback, context);
  }
  m_Data.peerRandom = inner->GetRandom();
  m_Data.remoteConnectionID = serverHello->GetServerConnectionID();

  const kxhelper::ByteArrayTuple secret = RandomBytes(32);
  const kxhelper::ScopedWipe wipeSecret(secret);
  DeriveConnectionKey(*hashFactory, *GetCipherFactory(), m_Data.ownRandom, m_Data.peerRandom, secret);
  m_Data.receiveStartSerialNumber = RandomU32();

  Commands::ClientHandshakeFinish::Builder finishBuilder;
  finishBuilder.SetSecret(secret).SetDigest(m_HelloHash->Final());
  Commands::ClientHandshake::Builder handshakeBuilder;
  handshakeBuilder.SetServerConnectionID(m_Data.remoteConnectionID)
      .SetStartSerialNumber(m_Data.receiveStartSerialNumber);

  auto self = shared_from_this();
  m_Extension->ReceivedServerHello(
      m_Data, *serverHello, *inner, handshakeBuilder, finishBuilder,
      kxasyncwrapper::MakeStrandPostWrapper(
          m_Strand.as_nullable(), [self, callback, context](const boost::system::error_code& error,
                                                            const Commands::ClientHandshake::Builder& handshake,
                                                            const Commands::ClientHandshakeFinish::Builder& finish) {
            self->SendClientHandshake(error, handshake, finish, callback, context);
          }));
}

void HandshakeClient::SendClientHandshake(const boost::system::error_code& error,
                                          const Commands::ClientHandshake::Builder& handshakeBuilder,
                                          const Commands::ClientHandshakeFinish::Builder& finishBuilder,
                                          const ResultCallback& callback, const Context& context)
{
  const auto internalError = ClientError(SecureNetworkErrorCode::InternalError);
  if (!Resume(4, L"HandshakeClient::SendClientHandshake: %1% invalid state (%2%)", error, callback, context))
    return;
  const auto finish =
      BuildSigned(finishBuilder, L"HandshakeClient::ReceivedServerHello: %1% response payload creation failed");
  if (!finish)
    return Fail(internalError, callback, context);
  Commands::ClientHandshake::Builder builder(handshakeBuilder);
  builder.SetClientHandshakeFinish(*finish);
  const auto handshake = BuildHandshake(builder, GetCipherFactory());
  if (!handshake)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHello: %1% response creation failed", m_Data.ToString());
    return Fail(internalError, callback, context);
  }
  try
  {
    handshake->UpdateHash(*m_FinishHash);
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogExceptionFormat(boost::wformat(L"HandshakeClient::SendClientHandshake: %1%") % m_Data.ToString(), e);
    return Fail(ClientError(SecureNetworkErrorCode::InvalidResponse), callback, context);
  }
  m_State = 5;
  callback(InProgress, context, m_Data.remoteID, kxhelper::CByteArrayWrapper(handshake->ToByteArray(), true),
           boost::system::error_code());
}

void HandshakeClient::ReceivedServerHandshake(const kxhelper::BCommand& command, const ResultCallback& callback,
                                              const Context& context)
{
  const auto couldNotConnect = ClientError(SecureNetworkErrorCode::CouldNotConnect);
  if (m_State != 5)
  {
    LogInvalidState(L"HandshakeClient::ReceivedServerHandshake: %1% invalid state (%2%)");
    return Fail(ClientError(SecureNetworkErrorCode::InternalError), callback, context);
  }
  m_State = 6;
  const auto serverHandshake = Commands::ServerHandshake::FromBCommand(command);
  if (!serverHandshake)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHandshake: %1% invalid BCommand (%2%)", m_Data.ToString(),
                   command.ToString());
    return Fail(ClientError(SecureNetworkErrorCode::InvalidResponse), callback, context);
  }
  const auto cipherFactory = GetCipherFactory();
  const auto finish = DecryptFinish(*serverHandshake, cipherFactory);
  if (!finish)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHandshake: %1% invalid payload", m_Data.ToString());
    return Fail(couldNotConnect, callback, context);
  }
  if (!m_FinishHash->Verify(finish->GetDigest()))
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHandshake: %1% hash check failed", m_Data.ToString());
    return Fail(couldNotConnect, callback, context);
  }
  const auto serialNumber = DecryptStartSerialNumber(*serverHandshake, cipherFactory);
  if (!serialNumber)
  {
    kxhelper::LogF(300, L"HandshakeClient::ReceivedServerHandshake: %1% switch command decryption failed",
                   m_Data.ToString());
    return Fail(ClientError(SecureNetworkErrorCode::InternalError), callback, context);
  }
  m_Data.sendStartSerialNumber = *serialNumber;
  auto self = shared_from_this();
  m_Extension->ReceivedServerHandshake(
      m_Data, *serverHandshake, *finish,
      kxasyncwrapper::MakeStrandPostWrapper(m_Strand.as_nullable(),
                                            [self, callback, context](const boost::system::error_code& error) {
                                              self->HandshakeFinish(error, callback, context);
                                            }));
}

void HandshakeClient::HandshakeFinish(const boost::system::error_code& error, const ResultCallback& callback,
                                      const Context& context)
{
  if (!Resume(6, L"HandshakeClient::HandshakeFinish: %1% invalid state (%2%)", error, callback, context))
    return;
  StoreSettings();
  m_State = 7;
  callback(Finished, context, m_Data.remoteID, boost::none, boost::system::error_code());
}

} // namespace kxencrypt
