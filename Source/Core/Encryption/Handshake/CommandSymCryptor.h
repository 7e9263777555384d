#pragma once

#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CipherFactory;
class ICryptoKey;

// Encrypts and decrypts commands and bytes under a key both ends share. A new cipher is made for
// every call, so every encryption draws a fresh IV.
class CommandSymCryptor : public ICommandSymDecryptor, public ICommandSymEncryptor, private boost::noncopyable
{
public:
  CommandSymCryptor(boost::shared_ptr<ICryptoKey> key, boost::shared_ptr<const CipherFactory> cipherFactory);

  std::optional<kxhelper::BCommand> Decrypt(const kxhelper::BCommand& command, uint8_t param,
                                            const IRandomSource& random) const override;
  std::optional<kxhelper::ByteArrayTuple> Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                                  const IRandomSource& random) const override;
  std::optional<kxhelper::ByteArrayTuple> Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                                  const IRandomSource& random) const override;
  std::optional<kxhelper::ByteArrayTuple> Encrypt(const kxhelper::BCommand& command,
                                                  const IRandomSource& random) const override;

private:
  const boost::shared_ptr<ICryptoKey> m_Key;
  const boost::shared_ptr<const CipherFactory> m_CipherFactory;
};

} // namespace kxencrypt
