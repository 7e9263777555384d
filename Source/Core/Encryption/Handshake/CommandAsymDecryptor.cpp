#include "Core/Encryption/Handshake/CommandAsymDecryptor.h"

#include "Core/Encryption/Cipher/CipherRSA.h"
#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/ISupportedCiphers.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace kxencrypt
{

CommandAsymDecryptor::Factory::Factory(boost::shared_ptr<ICryptoKey> privateKey,
                                       boost::shared_ptr<const ISupportedCiphers> supportedCiphers)
  : m_PrivateKey(std::move(privateKey))
  , m_SupportedCiphers(std::move(supportedCiphers))
{
  if (!m_PrivateKey || !m_SupportedCiphers)
    std::terminate();
}

boost::shared_ptr<ICommandAsymDecryptor> CommandAsymDecryptor::Factory::Create(uint32_t cipherType) const
{
  if (!m_SupportedCiphers->IsSupported(cipherType))
  {
    kxhelper::LogF(300, L"CommandAsymDecryptor::Factory::Create: unsupported encryption type (%1%)", cipherType);
    return boost::shared_ptr<ICommandAsymDecryptor>();
  }
  return boost::make_shared<CommandAsymDecryptor>(m_PrivateKey, m_SupportedCiphers->CreateCipherFactory(cipherType));
}

CommandAsymDecryptor::CommandAsymDecryptor(boost::shared_ptr<ICryptoKey> privateKey,
                                           boost::shared_ptr<const CipherFactory> cipherFactory)
  : m_PrivateKey(std::move(privateKey))
  , m_CipherFactory(std::move(cipherFactory))
{
  if (!m_PrivateKey || !m_CipherFactory)
    std::terminate();
}

std::optional<kxhelper::BCommand> CommandAsymDecryptor::Decrypt(const kxhelper::BCommand& command, uint8_t keyParam,
                                                                uint8_t dataParam, const IRandomSource& random) const
{
  const kxhelper::ByteArrayTuple keyPart = command.GetParam(keyParam);
  if (ByteArrayHelper::IsEmpty(keyPart))
  {
    kxhelper::LogF(300, L"CommandAsymDecryptor::Decrypt: empty decryption key parameter");
    return std::nullopt;
  }
  const kxhelper::ByteArrayTuple dataPart = command.GetParam(dataParam);
  if (ByteArrayHelper::IsEmpty(dataPart))
  {
    kxhelper::LogF(300, L"CommandAsymDecryptor::Decrypt: empty encrypted data parameter");
    return std::nullopt;
  }
  kxhelper::ByteArrayTuple plaintext;
  try
  {
    const CipherRSA rsa(m_PrivateKey);
    const kxhelper::ByteArrayTuple packedKey = rsa.Decrypt(keyPart, random);
    const kxhelper::ScopedWipe wipePackedKey(packedKey);
    const auto cipher = m_CipherFactory->CreateCipher(m_CipherFactory->CreateKey(packedKey));
    plaintext = cipher->Decrypt(dataPart, random);
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CommandAsymDecryptor::Decrypt: error decrypting data", e);
    return std::nullopt;
  }
  const kxhelper::ScopedWipe wipePlaintext(plaintext);
  kxhelper::BCommand decrypted;
  if (!decrypted.DeserializeExact(plaintext))
  {
    kxhelper::LogF(300, L"CommandAsymDecryptor::Decrypt: deserialization of decrypted BCommand failed");
    return std::nullopt;
  }
  return decrypted;
}

} // namespace kxencrypt
