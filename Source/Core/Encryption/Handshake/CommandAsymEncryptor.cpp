#include "Core/Encryption/Handshake/CommandAsymEncryptor.h"

#include "Core/Encryption/Cipher/CipherRSA.h"
#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/ISupportedCiphers.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace kxencrypt
{

CommandAsymEncryptor::Factory::Factory(boost::shared_ptr<ICryptoKey> publicKey,
                                       boost::shared_ptr<const ISupportedCiphers> supportedCiphers)
  : m_PublicKey(std::move(publicKey))
  , m_SupportedCiphers(std::move(supportedCiphers))
{
  if (!m_PublicKey || !m_SupportedCiphers)
    std::terminate();
}

boost::shared_ptr<ICommandAsymEncryptor> CommandAsymEncryptor::Factory::Create(uint32_t cipherType) const
{
  if (!m_SupportedCiphers->IsSupported(cipherType))
  {
    kxhelper::LogF(300, L"CommandAsymEncryptor::Factory::Create: unsupported encryption type (%1%)", cipherType);
    return boost::shared_ptr<ICommandAsymEncryptor>();
  }
  return boost::make_shared<CommandAsymEncryptor>(m_PublicKey, m_SupportedCiphers->CreateCipherFactory(cipherType));
}

CommandAsymEncryptor::CommandAsymEncryptor(boost::shared_ptr<ICryptoKey> publicKey,
                                           boost::shared_ptr<const CipherFactory> cipherFactory)
  : m_PublicKey(std::move(publicKey))
  , m_CipherFactory(std::move(cipherFactory))
{
  if (!m_PublicKey || !m_CipherFactory)
    std::terminate();
}

std::optional<ICommandAsymEncryptor::Envelope> CommandAsymEncryptor::Encrypt(const kxhelper::BCommand& command,
                                                                             const IRandomSource& random) const
{
  try
  {
    const boost::shared_ptr<ICryptoKey> key = m_CipherFactory->GenerateKey(random);
    const auto cipher = m_CipherFactory->CreateCipher(key);
    const CipherRSA rsa(m_PublicKey);
    const kxhelper::ByteArrayTuple packedKey = key->ExportKey();
    const kxhelper::ScopedWipe wipePackedKey(packedKey);
    Envelope envelope;
    envelope.first = rsa.Encrypt(packedKey, random);
    const kxhelper::ByteArrayTuple plaintext = command.Serialize();
    const kxhelper::ScopedWipe wipePlaintext(plaintext);
    envelope.second = cipher->Encrypt(plaintext, random);
    return envelope;
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CommandAsymEncryptor::Encrypt: error encrypting data", e);
    return std::nullopt;
  }
}

} // namespace kxencrypt
