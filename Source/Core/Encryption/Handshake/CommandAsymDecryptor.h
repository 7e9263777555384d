#pragma once

#include "Core/Encryption/Handshake/ICommandAsymDecryptor.h"

#include <boost/core/noncopyable.hpp>

namespace kxencrypt
{

class CipherFactory;
class ICryptoKey;
class ISupportedCiphers;

class CommandAsymDecryptor : public ICommandAsymDecryptor, private boost::noncopyable
{
public:
  class Factory : public ICommandAsymDecryptor::IFactory, private boost::noncopyable
  {
  public:
    Factory(boost::shared_ptr<ICryptoKey> privateKey, boost::shared_ptr<const ISupportedCiphers> supportedCiphers);
    boost::shared_ptr<ICommandAsymDecryptor> Create(uint32_t cipherType) const override;

  private:
    const boost::shared_ptr<ICryptoKey> m_PrivateKey;
    const boost::shared_ptr<const ISupportedCiphers> m_SupportedCiphers;
  };

  CommandAsymDecryptor(boost::shared_ptr<ICryptoKey> privateKey, boost::shared_ptr<const CipherFactory> cipherFactory);

  std::optional<kxhelper::BCommand> Decrypt(const kxhelper::BCommand& command, uint8_t keyParam, uint8_t dataParam,
                                            const IRandomSource& random) const override;

private:
  const boost::shared_ptr<ICryptoKey> m_PrivateKey;
  const boost::shared_ptr<const CipherFactory> m_CipherFactory;
};

} // namespace kxencrypt
