#include "Core/Encryption/Handshake/HandshakeSide.h"

#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/HashFactory.h"
#include "Core/Encryption/Handshake/IEncryptionSettings.h"
#include "Core/Encryption/Handshake/ISupportedCiphers.h"
#include "Core/Encryption/Handshake/InvalidEncryptionSettings.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Encryption/Random/IRandomSource.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/atomic_shared_ptr.hpp>

namespace kxencrypt
{

HandshakeSide::HandshakeSide(const HandshakeInitializationData& initialization,
                             kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                             boost::shared_ptr<ISecureNetworkPlattform> platform,
                             boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                             boost::shared_ptr<const ISupportedHashes> supportedHashes,
                             boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                             boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory)
  : m_Data(initialization)
  , m_Settings(boost::make_shared<const InvalidEncryptionSettings>())
  , m_Strand(std::move(strand))
  , m_Platform(std::move(platform))
  , m_CertificateManager(std::move(certificateManager))
  , m_SupportedHashes(std::move(supportedHashes))
  , m_SupportedCiphers(std::move(supportedCiphers))
  , m_CryptoFactory(std::move(cryptoFactory))
{
}

HandshakeSide::~HandshakeSide() = default;

boost::shared_ptr<const IEncryptionSettings> HandshakeSide::LoadSettings() const
{
  return boost::atomic_load(&m_Settings);
}

void HandshakeSide::StoreSettings()
{
  boost::shared_ptr<const IEncryptionSettings> settings = m_Data.CreateEncryptionSettings();
  boost::atomic_store(&m_Settings, settings);
}

void HandshakeSide::LogInvalidState(const wchar_t* text)
{
  kxhelper::LogF(300, text, m_Data.ToString(), m_State);
}

void HandshakeSide::Fail(const boost::system::error_code& error, const IHandshakeHandler::ResultCallback& callback,
                         const Context& context)
{
  m_State = 1;
  callback(IHandshakeHandler::Failed, context, m_Data.remoteID, boost::none, error);
}

bool HandshakeSide::Resume(uint32_t state, const wchar_t* invalidStateText, const boost::system::error_code& error,
                           const IHandshakeHandler::ResultCallback& callback, const Context& context)
{
  if (m_State != state)
  {
    LogInvalidState(invalidStateText);
    Fail(make_error_code(SecureNetworkErrorCode::InternalError), callback, context);
    return false;
  }
  if (error)
  {
    Fail(error, callback, context);
    return false;
  }
  return true;
}

boost::shared_ptr<const CipherFactory> HandshakeSide::GetCipherFactory() const
{
  return m_SupportedCiphers->CreateCipherFactory(m_Data.cipherType);
}

kxhelper::ByteArrayTuple HandshakeSide::RandomBytes(uint64_t count) const
{
  const auto source = m_CryptoFactory->CreateRandomSource();
  return RandomGenerator(*source).GetBytes(count);
}

uint32_t HandshakeSide::RandomU32() const
{
  const kxhelper::ByteArrayTuple bytes = RandomBytes(4);
  return kxhelper::LittleEndian::ReadU32(bytes.get<1>().get());
}

void HandshakeSide::DeriveConnectionKey(const HashFactory& hashFactory, const CipherFactory& cipherFactory,
                                        const kxhelper::ByteArrayTuple& clientRandom,
                                        const kxhelper::ByteArrayTuple& serverRandom,
                                        const kxhelper::ByteArrayTuple& secret)
{
  const auto keyHash = hashFactory.CreateHash();
  keyHash->Update(clientRandom);
  keyHash->Update(serverRandom);
  keyHash->Update(secret);
  kxhelper::SecureWipe(m_Data.connectionKeyMaterial);
  m_Data.connectionKeyMaterial = keyHash->Final();
  m_Data.connectionKey = cipherFactory.CreateKeyFromRandomData(m_Data.connectionKeyMaterial);
}

} // namespace kxencrypt
