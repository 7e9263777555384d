#include "Core/Encryption/Handshake/CommandSymCryptor.h"

#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <exception>

namespace kxencrypt
{

CommandSymCryptor::CommandSymCryptor(boost::shared_ptr<ICryptoKey> key,
                                     boost::shared_ptr<const CipherFactory> cipherFactory)
  : m_Key(std::move(key))
  , m_CipherFactory(std::move(cipherFactory))
{
  if (!m_Key || !m_CipherFactory)
    std::terminate();
}

std::optional<kxhelper::ByteArrayTuple> CommandSymCryptor::Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                                                   const IRandomSource& random) const
{
  try
  {
    return m_CipherFactory->CreateCipher(m_Key)->Encrypt(plaintext, random);
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CommandSymCryptor::Encrypt: error encrypting data", e);
    return std::nullopt;
  }
}

std::optional<kxhelper::ByteArrayTuple> CommandSymCryptor::Encrypt(const kxhelper::BCommand& command,
                                                                   const IRandomSource& random) const
{
  const kxhelper::ByteArrayTuple plaintext = command.Serialize();
  const kxhelper::ScopedWipe wipePlaintext(plaintext);
  return Encrypt(plaintext, random);
}

std::optional<kxhelper::ByteArrayTuple> CommandSymCryptor::Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                                                   const IRandomSource& random) const
{
  try
  {
    return m_CipherFactory->CreateCipher(m_Key)->Decrypt(ciphertext, random);
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CommandSymCryptor::Decrypt: error decrypting data", e);
    return std::nullopt;
  }
}

std::optional<kxhelper::BCommand> CommandSymCryptor::Decrypt(const kxhelper::BCommand& command, uint8_t param,
                                                             const IRandomSource& random) const
{
  const kxhelper::ByteArrayTuple ciphertext = command.GetParam(param);
  if (ByteArrayHelper::IsEmpty(ciphertext))
  {
    kxhelper::LogF(300, L"CommandSymCryptor::Decrypt: empty encrypted data parameter");
    return std::nullopt;
  }
  const std::optional<kxhelper::ByteArrayTuple> plaintext = Decrypt(ciphertext, random);
  if (!plaintext)
    return std::nullopt;
  const kxhelper::ScopedWipe wipePlaintext(*plaintext);
  kxhelper::BCommand decrypted;
  if (!decrypted.DeserializeExact(*plaintext))
  {
    kxhelper::LogF(300, L"CommandSymCryptor::Decrypt: deserialization of decrypted BCommand failed");
    return std::nullopt;
  }
  return decrypted;
}

} // namespace kxencrypt
