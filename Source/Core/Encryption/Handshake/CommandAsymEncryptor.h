#pragma once

#include "Core/Encryption/Handshake/ICommandAsymEncryptor.h"

#include <boost/core/noncopyable.hpp>

namespace kxencrypt
{

class CipherFactory;
class ICryptoKey;
class ISupportedCiphers;

class CommandAsymEncryptor : public ICommandAsymEncryptor, private boost::noncopyable
{
public:
  class Factory : public ICommandAsymEncryptor::IFactory, private boost::noncopyable
  {
  public:
    Factory(boost::shared_ptr<ICryptoKey> publicKey, boost::shared_ptr<const ISupportedCiphers> supportedCiphers);
    boost::shared_ptr<ICommandAsymEncryptor> Create(uint32_t cipherType) const override;

  private:
    const boost::shared_ptr<ICryptoKey> m_PublicKey;
    const boost::shared_ptr<const ISupportedCiphers> m_SupportedCiphers;
  };

  CommandAsymEncryptor(boost::shared_ptr<ICryptoKey> publicKey, boost::shared_ptr<const CipherFactory> cipherFactory);

  std::optional<Envelope> Encrypt(const kxhelper::BCommand& command, const IRandomSource& random) const override;

private:
  const boost::shared_ptr<ICryptoKey> m_PublicKey;
  const boost::shared_ptr<const CipherFactory> m_CipherFactory;
};

} // namespace kxencrypt
